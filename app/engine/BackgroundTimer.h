#pragma once

#include <atomic>
#include <cstdint>

#include "platform/rt.h"

namespace tonvaro {

// The "Background timer" setting: with background audio on, the output
// stops after 10, 20 or 30 minutes in the background without activity. The
// render thread counts the frames it plays meanwhile; MIDI input counts as
// activity and starts the count again.
class BackgroundTimer {
public:
    // Main thread: leaving or coming back to the foreground starts the count
    // afresh.
    void setInForeground(bool foreground) {
        frames_.store(0, std::memory_order_relaxed);
        foreground_.store(foreground, std::memory_order_relaxed);
    }
    bool inForeground() const { return foreground_.load(std::memory_order_relaxed); }
    // Any thread: activity.
    void reset() { frames_.store(0, std::memory_order_relaxed); }

    // Render thread, once per callback: `frames` more were played at `rate`
    // with the setting (0 off, 1-3 tens of minutes). The time is looked at
    // on every 1001st callback; true in the callback that finds it up, and
    // the count starts again.
    TONVARO_RT bool rendered(uint32_t frames, double rate, int32_t setting) {
        if (foreground_.load(std::memory_order_relaxed) || setting <= 0) return false;
        const uint64_t played = frames_.load(std::memory_order_relaxed) + frames;
        frames_.store(played, std::memory_order_relaxed);
        if (++callbacks_ < kCallbacksPerCheck) return false;
        callbacks_ = 0;
        if (double(played) <= rate * double(setting) * kSecondsPerStep) return false;
        frames_.store(0, std::memory_order_relaxed);
        return true;
    }

private:
    static constexpr uint32_t kCallbacksPerCheck = 1001;
    static constexpr double kSecondsPerStep = 600;

    std::atomic<bool> foreground_{true};
    std::atomic<uint64_t> frames_{0};
    uint32_t callbacks_ = 0;  // render thread
};

}  // namespace tonvaro
