#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace tonvaro::ui {

// Work that other threads (network, device and MIDI threads, never the
// render thread) hand to the main thread. Posting never waits for the work;
// the main loop runs the posted tasks in order with `drain`. The queue holds
// at most kCapacity tasks: a thread that posts faster than the main thread
// runs them loses the rest, and the next drain says how many were lost.
class MainThreadQueue {
public:
    static constexpr std::size_t kCapacity = 16384;

    // False when the queue is full and the task was dropped.
    bool post(std::function<void()> task);
    // Runs every task posted before the call, in order; the number run.
    std::size_t drain();
    // Tasks dropped since the last drain that reported them.
    std::size_t dropped() const;

    // The process's one queue, drained by the app's main loop.
    static MainThreadQueue& shared();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::size_t dropped_ = 0;
};

}  // namespace tonvaro::ui
