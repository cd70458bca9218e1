/*
 * Turns panel state and button presses into a selector's next octave or page; the functions only
 * compute, so the caller applies the result.
 */
#include "panel/controls/BarSelection.h"

#include <algorithm>

#include "panel/PadModes.h"
#include "panel/WidgetHost.h"

namespace tonvaro::bar {

Selects selects(const WidgetHost& host) {
    if (host.stepEditor() && !host.shiftHeld()) return Selects::Bars;
    switch (host.padMode()) {
        case padmode::kSeq:
        case padmode::kJump: return Selects::Bars;
        case padmode::kKeys:
        case padmode::kChords:
        case padmode::kSlice: return Selects::Octave;
        default: return Selects::Nothing;
    }
}

int octaveAfterPageTap(int index, int octave) {
    switch (index) {
        // From -3 this steps to -4; at -4 the test fails and the octave stays.
        case 0: return octave >= kLowestOctave + 1 ? octave - 1 : octave;
        case 1: return -1;
        case 2: return 0;
        default: return octave <= kHighestOctave - 1 ? octave + 1 : octave;
    }
}

int octaveAfterArrow(int direction, int octave) {
    if (direction < 0) return octave >= kLowestOctave + 1 ? octave - 1 : octave;
    if (direction > 0) return octave <= kHighestOctave - 1 ? octave + 1 : octave;
    return octave;
}

int pageAfterArrow(int direction, int page, int bars, bool keepsInside) {
    const int last = bars - 1;
    if (direction >= 0) return page >= last ? 0 : page + 1;
    if (page <= 0) return last;
    // With 2 bars left and page 5, keepsInside gives min(4, 1) = 1; without it the result is 4,
    // still outside the pattern.
    return keepsInside ? std::min(page - 1, last) : page - 1;
}

}  // namespace tonvaro::bar
