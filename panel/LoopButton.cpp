/*
 * Sets the engine's loop in two stages: a press stores the start bar and leaves the end at 0, and
 * the release fills in the end. Bars count from 1, so a start of 0 means no loop is set.
 */
#include "panel/LoopButton.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/QBDSP.h"
#include "panel/TransportPanel.h"

namespace tonvaro {

namespace {

// The bar being played, counted from 1, or none past the pattern's end.
int32_t playingBar(const QBDSP& e) {
    const uint64_t bar = e.master_page_counter;
    const auto length = uint64_t(std::max(0, e.patternParams.patternLength));
    // In a pattern of 4 bars, counter 3 is bar 4 and counter 4 gives 0.
    return bar < length ? int32_t(bar) + 1 : 0;
}

bool songMode(const QBDSP& e) { return e.globals.SSongMode != 0; }

}  // namespace

void loopButtonPressed(QBDSP& e, TransportPanel& panel) {
    if (e.LoopStart != 0) {
        e.LoopStart = 0;
        e.LoopEnd = 0;
        panel.setTapButtonValue(0);
        panel.showMessage("Loop OFF");
        return;
    }
    const int32_t bar = playingBar(e);
    if (bar == 0) return;
    // The end is cleared first so that the new start is not stored beside an old end.
    e.LoopEnd = 0;
    e.LoopStart = bar;
    panel.showMessage(songMode(e) ? std::string("Pattern Loop ON") : "Loop Bar " + std::to_string(bar));
    panel.setTapButtonValue(1);
}

void loopButtonReleased(QBDSP& e, TransportPanel& panel) {
    if (songMode(e)) {
        e.LoopEnd = int32_t(e.LoopStart);
        return;
    }
    // After a press that ended the loop the start is 0, so its release does nothing.
    if (e.LoopStart == 0 || e.LoopEnd != 0) return;
    const int32_t bar = playingBar(e);
    if (bar == 0) return;
    e.LoopEnd = bar;
    if (bar != e.LoopStart)
        panel.showMessage("Loop Bar " + std::to_string(int32_t(e.LoopStart)) + " to " + std::to_string(bar));
}

}  // namespace tonvaro
