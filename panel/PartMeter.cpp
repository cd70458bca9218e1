#include "panel/PartMeter.h"

#include <cstddef>

#include "panel/MeterSegments.h"

namespace tonvaro {

namespace {
constexpr std::array<double, PartMeter::kLeds> kThresholds = {1.0,  0.708,  0.501, 0.316,   0.178,
                                                              0.1,  0.0316, 0.01,  0.00316, 0.001};
constexpr MeterSegmentShades kShades{1.0f, 0.4f, 0.18f};
constexpr float kAbovePeak = 0.3f;
}  // namespace

int32_t PartMeter::levelOf(double value) { return meterLevelOf(value, kThresholds); }

PartMeter::PartMeter(int32_t holdFrames) : holdFrames_(holdFrames) { opacities_.fill(kShades.dark); }

void PartMeter::show(int32_t level) {
    lightMeterSegments(opacities_, level, kShades);
    if (!advanceHold(level) || indicatorPeak_ < 0) return;
    opacities_[std::size_t(indicatorPeak_)] = kShades.lit;
    if (indicatorPeak_ < kLeds - 1 && level < indicatorPeak_) opacities_[std::size_t(indicatorPeak_ + 1)] = kAbovePeak;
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
