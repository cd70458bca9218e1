#pragma once

#include <array>
#include <cstdint>

namespace tonvaro {

// The current part's level meter on the front panel: ten LEDs, lowest
// first, with a peak-hold LED that stays lit for a while after a loud level.
class PartMeter {
public:
    static constexpr int32_t kLeds = 10;
    // The lowest level that starts a peak hold.
    static constexpr int32_t kPeakHoldLevel = 5;

    // The level (-1 to 9) of a peak or RMS value: 9 - i for the first of the
    // ten thresholds (1.0 down to 0.001) that the value exceeds, else -1.
    static int32_t levelOf(double value);

    // holdFrames: the number of calls, counting the one that set it, during
    // which the peak-hold LED stays lit.
    explicit PartMeter(int32_t holdFrames);

    // Lights the LEDs for one level (-1 to 9) and advances the peak hold.
    void show(int32_t level);
    // Drops the held peak (a new part is shown).
    void resetPeak() {
        indicatorPeak_ = -1;
        indicatorPeakCounter_ = 0;
    }

    const std::array<float, kLeds>& opacities() const { return opacities_; }
    int32_t indicatorPeak() const { return indicatorPeak_; }

private:
    // False when the hold ran out in this call: the peak LED is not drawn.
    bool advanceHold(int32_t level);

    int32_t holdFrames_;
    int32_t indicatorPeak_ = -1;
    int32_t indicatorPeakCounter_ = 0;
    std::array<float, kLeds> opacities_{};
};

}  // namespace tonvaro
