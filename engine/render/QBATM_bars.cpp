#include "engine/render/QBATM.h"

#include <algorithm>

namespace tonvaro {

int32_t QBATM::gridBars() const {
    if (songLevel || !engine) return trackBars();
    // A stored pattern length beyond the track would reach past its steps.
    return std::clamp(engine->patternParams.patternLength, 1, trackBars());
}

int32_t QBATM::gridStepsPerBar() const {
    if (!engine) return kStepsPerBar;
    const bool partAutomation = !songLevel && partIndex >= 0 && partIndex < kParts;
    const int64_t played =
        partAutomation ? int64_t(engine->partRecord(partIndex).lastStep) : engine->patternParams.stepsPerBar;
    return int32_t(std::clamp<int64_t>(played, 1, kStepsPerBar));
}

void QBATM::copyBar(int32_t from, int32_t to) {
    if (from < 0 || from >= trackBars() || to < 0 || to >= trackBars() || from == to) return;
    for (auto& track : tracks) {
        if (track.parameterCode <= 0) continue;
        std::copy_n(track.steps + from * kStepsPerBar, kStepsPerBar, track.steps + to * kStepsPerBar);
    }
}

void QBATM::cloneBar(int32_t bar) {
    const int32_t bars = gridBars();
    if (bar < 0 || bar >= bars) return;
    for (int32_t other = 0; other < bars; ++other) {
        if (other != bar) copyBar(bar, other);
    }
}

void QBATM::shiftTrack(int32_t direction) {
    if (direction == 0) return;
    const int32_t bars = gridBars();
    const int32_t played = gridStepsPerBar();
    const int32_t total = bars * kStepsPerBar;
    for (auto& track : tracks) {
        if (track.parameterCode <= 0) continue;
        uint16_t* steps = track.steps;
        if (direction < 0) {
            std::rotate(steps, steps + 1, steps + total);
            // The first step of the next bar landed beyond this bar's last played step.
            if (played < kStepsPerBar) {
                for (int32_t b = 0; b < bars; ++b) {
                    uint16_t* bar = steps + b * kStepsPerBar;
                    bar[played - 1] = bar[kStepsPerBar - 1];
                    bar[kStepsPerBar - 1] = 0;
                }
            }
        } else {
            std::rotate(steps, steps + total - 1, steps + total);
            // The last played step moved beyond the bar: it opens the next bar.
            if (played < kStepsPerBar) {
                for (int32_t b = 0; b < bars; ++b) {
                    uint16_t* bar = steps + b * kStepsPerBar;
                    uint16_t* nextBar = steps + ((b + 1) % bars) * kStepsPerBar;
                    nextBar[0] = bar[played];
                    bar[played] = 0;
                }
            }
        }
    }
}

}  // namespace tonvaro
