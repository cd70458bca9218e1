#pragma once

#include <array>
#include <cstdint>

#include "platform/rt.h"

namespace tonvaro {

// Delays one stereo bus by a fixed number of frames, so that a bus that
// bypasses the master limiter stays aligned with bus 0, which the limiter's
// look-ahead delays. Switching the delay on or off starts from silence.
template <uint32_t Frames>
class BusAlignmentDelay {
public:
    // Delays `frames` frames of `left` and `right` in place when `on` (either
    // may be null); passes them through otherwise.
    TONVARO_RT void process(float* left, float* right, uint32_t frames, bool on) {
        if (on != on_) {
            history_ = {};
            position_ = 0;
            on_ = on;
        }
        if (!on_) return;
        for (uint32_t f = 0; f < frames; ++f) {
            Frame& slot = history_[position_];
            const Frame delayed = slot;
            slot = {left ? left[f] : 0.0f, right ? right[f] : 0.0f};
            if (left) left[f] = delayed.left;
            if (right) right[f] = delayed.right;
            position_ = position_ + 1 == Frames ? 0 : position_ + 1;
        }
    }

private:
    struct Frame {
        float left = 0, right = 0;
    };

    std::array<Frame, Frames> history_{};
    uint32_t position_ = 0;
    bool on_ = false;
};

}  // namespace tonvaro
