#include "plugin/ui/PadChords.h"

#include <algorithm>
#include <iterator>

#include "engine/core/QBDSP.h"

namespace tonvaro {

namespace {

constexpr QBParam kMicroScale = 46, kMicroRootKey = 47;
constexpr QBParam kPatternKey = 1034, kPatternScale = 1035, kChordSet = 1037;
constexpr int32_t kLastScale = 35, kFirstChordSet = 1, kLastChordSet = 5;
constexpr int32_t kPads = 16;
constexpr int32_t kRowSwap = 8;
constexpr int32_t kLowestBase = 48;
constexpr int32_t kEmptyBelow = -100;  // table values at or below mark empty voices

// The note that a table value of 0 plays: the pattern key's C3 octave
// shifted by the Octave setting, or the microtonal root.
int32_t chordBase(const QBDSP& e) {
    const int32_t part = e.curPart;
    const auto microScale = int32_t(e.getParameter(partParamAddress(part, kMicroScale)));
    const int32_t octave = e.globals.SOctave;
    if (microScale <= 0) return kLowestBase + 12 * octave + int32_t(e.getParameter(kPatternKey));
    const int32_t row = std::min(microScale, int32_t(std::size(QBDSP::microtonals))) - 1;
    const auto rootKey = int32_t(e.getParameter(partParamAddress(part, kMicroRootKey)));
    return rootKey + (octave - 1) * QBDSP::microtonals[row].stepCount;
}

}  // namespace

std::array<int32_t, 4> chordForPad(const QBDSP& e, int pad) {
    std::array<int32_t, 4> notes{-1, -1, -1, -1};
    if (pad < 0 || pad >= kPads) return notes;
    const int32_t scale = std::clamp(int32_t(e.getParameter(kPatternScale)), 0, kLastScale);
    const int32_t set = std::clamp(int32_t(e.getParameter(kChordSet)), kFirstChordSet, kLastChordSet);
    const auto& entry = e.padChordScales[scale][set][pad ^ kRowSwap];
    const int32_t base = chordBase(e);
    for (size_t v = 0; v < notes.size(); ++v)
        if (entry[v] > kEmptyBelow) notes[v] = base + entry[v];
    return notes;
}

}  // namespace tonvaro
