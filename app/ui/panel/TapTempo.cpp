#include "app/ui/panel/TapTempo.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tonvaro {

std::optional<float> TapTempo::tap(double now) {
    if (counter_ == 0) {
        lastTap_ = now;
        counter_ = 1;
        return std::nullopt;
    }
    const double interval = now - lastTap_;
    lastTap_ = now;
    if (counter_ == kIntervals + 1) {
        std::rotate(intervals_.begin(), intervals_.begin() + 1, intervals_.end());
        counter_ = kIntervals;
        intervals_[kIntervals - 1] = interval;
    } else {
        intervals_[size_t(counter_ - 1)] = interval;
    }
    const int n = counter_;
    const double mean = std::accumulate(intervals_.begin(), intervals_.begin() + n, 0.0) / n;
    // A pause, or a tap much later than the rhythm so far, begins a new count.
    if (interval > kMaxInterval || mean < 0.8 * interval) {
        counter_ = 1;
        return std::nullopt;
    }
    ++counter_;
    const float tenths = std::round(float(60.0 / mean * 10.0));
    return std::clamp(tenths * 0.1f, kMinTempo, kMaxTempo);
}

}  // namespace tonvaro
