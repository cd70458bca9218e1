/*
 * Builds the screen texts of MIDI learn from the engine's controller map and its pending catch.
 * Both lookups pass a controller and its kind to learnedControllerText, so a mapped and a just
 * caught controller read alike.
 */
#include "panel/MidiLearnMessages.h"

#include "engine/core/QBDSP.h"

namespace tonvaro {

namespace {

constexpr int32_t kControllers = 128;
constexpr int32_t kOffsetKind = 1;
constexpr int32_t kTwosComplementKind = 2;

}  // namespace

std::string learnedControllerText(int32_t controller, int32_t kind) {
    std::string text = "Midi Learn CC: " + std::to_string(controller);
    if (kind == kOffsetKind) text += " [ofs]";
    if (kind == kTwosComplementKind) text += " [2's]";
    return text;
}

std::string mappedControllerText(const QBDSP& engine, int32_t code) {
    for (int32_t c = 0; c < kControllers; ++c) {
        // The code is compared as 16 bits, which still holds action codes such as 0x9000.
        if (engine.midimap[c] != uint16_t(code)) continue;
        if (c == 0) break;
        return learnedControllerText(c, engine.midimaptypes[c]);
    }
    return "Midi Learn CC: N/A";
}

std::optional<std::string> caughtControllerText(const QBDSP& engine) {
    // Read once, so that the test and the text use the same controller number; zero and negative
    // values mean none was caught.
    const int32_t controller = engine.midiLearnCC;
    if (controller < 1) return std::nullopt;
    return learnedControllerText(controller, engine.midiLearnCCType);
}

}  // namespace tonvaro
