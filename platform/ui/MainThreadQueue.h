#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace tonvaro::ui {

// Work that other threads (network, device and MIDI threads, never the
// render thread) hand to the main thread. Posting never waits for the work;
// the main loop runs the posted tasks in order with `drain`.
class MainThreadQueue {
public:
    void post(std::function<void()> task);
    // Runs every task posted before the call, in order; the number run.
    std::size_t drain();

    // The process's one queue, drained by the app's main loop.
    static MainThreadQueue& shared();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace tonvaro::ui
