/*
 * Reads the mixer out of the engine into a plain copy, turns such a copy back into parameter
 * values, and holds the shared clipboards. copyMixer and mixerSettings use the same addresses, so
 * a value added to one must be added to the other to survive a paste.
 */
#include "panel/EditClipboards.h"

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"

namespace tonvaro {

namespace {
}  // namespace

MixerCopy copyMixer(const QBDSP& engine) {
    MixerCopy mixer;
    for (int part = 0; part < 16; ++part) {
        const auto p = std::size_t(part);
        mixer.level[p] = engine.getParameter(partParamAddress(part, kPartLevel));
        mixer.pan[p] = engine.getParameter(partParamAddress(part, kPartPan));
        mixer.send[p] = engine.getParameter(partParamAddress(part, kPartSend));
    }
    mixer.patternGain = engine.getParameter(QBParam(kPatternGain));
    mixer.sendLevel = engine.getParameter(QBParam(kSendFxLevel));
    return mixer;
}

// Nothing is written to the engine here; the result is 50 pairs, 2 for the pattern and then 3 for
// each of 16 parts.
std::vector<std::pair<QBParam, float>> mixerSettings(const MixerCopy& mixer) {
    std::vector<std::pair<QBParam, float>> settings{{QBParam(kPatternGain), mixer.patternGain},
                                                    {QBParam(kSendFxLevel), mixer.sendLevel}};
    for (int part = 0; part < 16; ++part) {
        const auto p = std::size_t(part);
        settings.emplace_back(partParamAddress(part, kPartLevel), mixer.level[p]);
        settings.emplace_back(partParamAddress(part, kPartPan), mixer.pan[p]);
        settings.emplace_back(partParamAddress(part, kPartSend), mixer.send[p]);
    }
    return settings;
}

EditClipboards& editClipboards() {
    static EditClipboards clipboards;
    return clipboards;
}

// Mode 0 is a real mode, so callers must test whether the optional holds a value, not the value
// itself.
std::optional<int> partPasteMode(PasteChoice choice) {
    switch (choice) {
        case PasteChoice::NotesOneBar: return 3;
        case PasteChoice::NotesAllBars: return 2;
        case PasteChoice::Sound: return 1;
        case PasteChoice::EntirePart: return 0;
        default: return std::nullopt;
    }
}

}  // namespace tonvaro
