#include "panel/MasterMeter.h"

#include <algorithm>
#include <cstddef>

namespace tonvaro {

namespace {
constexpr std::array<double, MasterMeter::kSegments> kThresholds = {
    1.4125, 1.0, 0.708, 0.501, 0.355, 0.251, 0.178, 0.126, 0.0891, 0.0631, 0.0447, 0.0316, 0.01, 0.00316, 0.001};
constexpr float kLit = 1.0f;
constexpr float kNextAbove = 0.3f;
constexpr float kDark = 0.14f;
constexpr float kAbovePeak = 0.2f;
}  // namespace

int32_t MasterMeter::levelOf(double value) {
    for (int32_t i = 0; i < kSegments; ++i)
        if (value > kThresholds[std::size_t(i)]) return kSegments - 1 - i;
    return -1;
}

MasterMeter::MasterMeter(int32_t holdFrames) : holdFrames_(std::max(holdFrames, 1)) { opacities_.fill(kDark); }

void MasterMeter::show(int32_t level) {
    level = std::clamp(level, int32_t(-1), kSegments - 1);
    lightLevel(level);
    showHeldPeak(level);
}

void MasterMeter::lightLevel(int32_t level) {
    for (int32_t k = 0; k < kSegments; ++k) {
        float opacity = kDark;
        if (k <= level)
            opacity = kLit;
        else if (level >= 0 && k == level + 1)
            opacity = kNextAbove;
        opacities_[std::size_t(k)] = opacity;
    }
}

void MasterMeter::showHeldPeak(int32_t level) {
    if (level >= kPeakHoldLevel && level >= heldPeak_) {
        heldPeak_ = level;
        heldPeakCounter_ = holdFrames_;
    }
    if (heldPeak_ >= 0) {
        opacities_[std::size_t(heldPeak_)] = kLit;
        if (heldPeak_ < kSegments - 1 && heldPeak_ > level) opacities_[std::size_t(heldPeak_ + 1)] = kAbovePeak;
    }
    if (heldPeakCounter_ > 0 && --heldPeakCounter_ == 0) heldPeak_ = -1;
}

}  // namespace tonvaro
