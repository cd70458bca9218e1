#pragma once

#include <array>
#include <optional>

namespace tonvaro {

// Tap tempo: the tempo of the mean of the last intervals tapped (up to
// four). A tap more than 2 s after the previous one, or one whose interval
// is much longer than the running mean, starts the count again with itself.
class TapTempo {
public:
    // A tap at `now` (seconds, any steady clock): the tapped tempo in BPM,
    // to the nearest tenth and held to 20..999, or none while a count starts.
    std::optional<float> tap(double now);

    static constexpr double kMaxInterval = 2.0;
    static constexpr float kMinTempo = 20, kMaxTempo = 999;

private:
    static constexpr int kIntervals = 4;
    int counter_ = 0;  // taps counted, at most kIntervals + 1
    std::array<double, kIntervals> intervals_{};
    double lastTap_ = 0;
};

}  // namespace tonvaro
