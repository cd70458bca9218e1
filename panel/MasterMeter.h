#pragma once

#include <array>
#include <cstdint>

namespace tonvaro {

// One column of the mixer's master meter: fifteen segments, lowest first,
// with a held peak that stays lit for a while after a loud level.
class MasterMeter {
public:
    static constexpr int32_t kSegments = 15;
    // The lowest level that starts a peak hold.
    static constexpr int32_t kPeakHoldLevel = 5;

    // The level (-1 to 14) of a linear amplitude: 14 - i for the first of
    // the fifteen thresholds (1.4125 down to 0.001) it exceeds, else -1.
    static int32_t levelOf(double value);

    // A segment's colour, 0..255 each: blue, yellow from segment 9, red from
    // segment 13.
    struct SegmentColor {
        int red, green, blue;
    };
    static SegmentColor segmentColor(int32_t segment);

    // holdFrames: how many calls a held peak lasts, counting the one that set it.
    explicit MasterMeter(int32_t holdFrames);

    // Lights the segments for one level (-1 to 14) and advances the peak hold.
    void show(int32_t level);

    const std::array<float, kSegments>& opacities() const { return opacities_; }
    int32_t heldPeak() const { return heldPeak_; }

private:
    void showHeldPeak(int32_t level);

    int32_t holdFrames_;
    int32_t heldPeak_ = -1;
    int32_t heldPeakCounter_ = 0;
    std::array<float, kSegments> opacities_{};
};

}  // namespace tonvaro
