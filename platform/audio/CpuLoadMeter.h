#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/rt.h"

namespace tonvaro::audio {

// The share of a period's duration that rendering it took, kept as the peak
// since the last reading. Written by the render thread, read by any thread.
class CpuLoadMeter {
public:
    using Clock = std::chrono::steady_clock;

    // The steady clock is the monotonic clock, read from the kernel's shared
    // clock page without a system call or lock.
    TONVARO_RT static Clock::time_point now() { return TONVARO_RT_TRUSTED(Clock::now()); }

    TONVARO_RT void record(Clock::duration took, double periodSeconds) {
        if (!(periodSeconds > 0)) return;
        const auto share = float(std::chrono::duration<double>(took).count() / periodSeconds);
        float peak = peak_.load(std::memory_order_relaxed);
        while (share > peak && !peak_.compare_exchange_weak(peak, share, std::memory_order_relaxed)) {
        }
    }

    float takePeak() { return peak_.exchange(0, std::memory_order_relaxed); }

private:
    std::atomic<float> peak_{0};
};

}  // namespace tonvaro::audio
