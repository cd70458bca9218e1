/*
 * Turns amplitudes into levels and levels into segment opacities. Each show() repaints the whole
 * column first and then lays the held peak over it, so that order must stay.
 */
#include "panel/MasterMeter.h"

#include <algorithm>
#include <cstddef>

#include "panel/MeterSegments.h"

namespace tonvaro {

namespace {
constexpr std::array<double, MasterMeter::kSegments> kThresholds = {
    1.4125, 1.0, 0.708, 0.501, 0.355, 0.251, 0.178, 0.126, 0.0891, 0.0631, 0.0447, 0.0316, 0.01, 0.00316, 0.001};
constexpr MeterSegmentShades kShades{1.0f, 0.3f, 0.14f};
constexpr float kAbovePeak = 0.2f;
}  // namespace

int32_t MasterMeter::levelOf(double value) { return meterLevelOf(value, kThresholds); }

MasterMeter::SegmentColor MasterMeter::segmentColor(int32_t segment) {
    if (segment <= 8) return {0, 200, 255};
    if (segment <= 12) return {255, 255, 0};
    return {255, 0, 0};
}

// A hold of 0 would never count down and the peak would stay lit for good, hence the minimum of 1.
MasterMeter::MasterMeter(int32_t holdFrames) : holdFrames_(std::max(holdFrames, 1)) { opacities_.fill(kShades.dark); }

void MasterMeter::show(int32_t level) {
    level = std::clamp(level, int32_t(-1), kSegments - 1);
    lightMeterSegments(opacities_, level, kShades);
    showHeldPeak(level);
}

void MasterMeter::showHeldPeak(int32_t level) {
    // An equal level restarts the hold, a lower one leaves it running.
    if (level >= kPeakHoldLevel && level >= heldPeak_) {
        heldPeak_ = level;
        heldPeakCounter_ = holdFrames_;
    }
    if (heldPeak_ >= 0) {
        opacities_[std::size_t(heldPeak_)] = kShades.lit;
        // With the peak at 10 and the level at 6, segment 11 glows at 0.2.
        if (heldPeak_ < kSegments - 1 && heldPeak_ > level) opacities_[std::size_t(heldPeak_ + 1)] = kAbovePeak;
    }
    if (heldPeakCounter_ > 0 && --heldPeakCounter_ == 0) heldPeak_ = -1;
}

}  // namespace tonvaro
