/*
 * Finds the lowest key and the period of the keyboards by reading the engine afresh on each call,
 * so no state is kept here.
 */
#include "panel/KeyboardBase.h"

#include <algorithm>
#include <iterator>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"

namespace tonvaro {

namespace {

constexpr int32_t kLowestBase = 48;
constexpr int32_t kSemitones = 12;

}  // namespace

KeyboardBase keyboardBase(const QBDSP& e) {
    const int32_t part = e.curPart;
    const auto microScale = int32_t(e.getParameter(partParamAddress(part, kPartMicroScale)));
    const int32_t octave = e.globals.SOctave;
    if (microScale <= 0) {
        const auto key = int32_t(e.getParameter(kPatternKey));
        // Octave 1 and key 2 give 48 + 12 + 2 = 62.
        return {kLowestBase + kSemitones * octave + key, kSemitones};
    }
    // Scale 1 uses row 0; a number past the table falls back to its last row.
    const int32_t row = std::min(microScale, int32_t(std::size(QBDSP::microtonals))) - 1;
    const int32_t step = QBDSP::microtonals[row].stepCount;
    const auto rootKey = int32_t(e.getParameter(partParamAddress(part, kPartMicroRootKey)));
    // Octave 1 leaves the root key unshifted.
    return {rootKey + step * (octave - 1), step};
}

}  // namespace tonvaro
