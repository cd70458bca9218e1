#include "panel/PartMeter.h"

#include <cstddef>

namespace tonvaro {

namespace {
constexpr std::array<double, PartMeter::kLeds> kThresholds = {1.0,  0.708,  0.501, 0.316,   0.178,
                                                              0.1,  0.0316, 0.01,  0.00316, 0.001};
constexpr float kLit = 1.0f;
constexpr float kNextAbove = 0.4f;
constexpr float kDark = 0.18f;
constexpr float kAbovePeak = 0.3f;
}  // namespace

int32_t PartMeter::levelOf(double value) {
    for (int32_t i = 0; i < kLeds; ++i)
        if (value > kThresholds[std::size_t(i)]) return kLeds - 1 - i;
    return -1;
}

PartMeter::PartMeter(int32_t holdFrames) : holdFrames_(holdFrames) { opacities_.fill(kDark); }

void PartMeter::show(int32_t level) {
    lightLevel(level);
    if (!advanceHold(level) || indicatorPeak_ < 0) return;
    opacities_[std::size_t(indicatorPeak_)] = kLit;
    if (indicatorPeak_ < kLeds - 1 && level < indicatorPeak_) opacities_[std::size_t(indicatorPeak_ + 1)] = kAbovePeak;
}

void PartMeter::lightLevel(int32_t level) {
    for (int32_t k = 0; k < kLeds; ++k) {
        if (k <= level)
            opacities_[std::size_t(k)] = kLit;
        else if (level >= 0 && k == level + 1)
            opacities_[std::size_t(k)] = kNextAbove;
        else
            opacities_[std::size_t(k)] = kDark;
    }
}

bool PartMeter::advanceHold(int32_t level) {
    if (level >= kPeakHoldLevel && level >= indicatorPeak_) {
        indicatorPeak_ = level;
        indicatorPeakCounter_ = holdFrames_;
        return true;
    }
    if (indicatorPeakCounter_ > 0 && --indicatorPeakCounter_ == 0) {
        indicatorPeak_ = -1;
        return false;
    }
    return true;
}

}  // namespace tonvaro
