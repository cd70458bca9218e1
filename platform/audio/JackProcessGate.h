#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/rt.h"

namespace tonvaro::audio {

// Keeps a JACK process callback out of the code it guards while its client
// is being deactivated. JACK stops a client's process thread by cancelling it
// asynchronously, which unwinds whatever the thread runs at that moment: a
// render cancelled half-way leaves its objects torn and its locks held (and
// AddressSanitizer aborts on the unwinding). Before deactivating, the owner
// shuts the gate and waits until the callback has left; from then on the
// callback only writes silence, where a cancellation harms nothing.
class JackProcessGate {
public:
    void open() noexcept { open_.store(true, std::memory_order_seq_cst); }

    // The process callback: whether it may run the guarded code; a true
    // answer is followed by leave(). Sequentially consistent with shut(), so
    // that either the callback sees the gate shut or shut() sees it inside.
    TONVARO_RT bool enter() noexcept {
        inside_.store(true, std::memory_order_seq_cst);
        if (open_.load(std::memory_order_seq_cst)) return true;
        inside_.store(false, std::memory_order_release);
        return false;
    }
    TONVARO_RT void leave() noexcept { inside_.store(false, std::memory_order_release); }

    // Shuts the gate and waits for a callback inside to leave. The wait is
    // bounded: a process thread that never returns (a stalled server) must
    // not hang the caller.
    void shut() noexcept {
        open_.store(false, std::memory_order_seq_cst);
        using namespace std::chrono;
        const auto giveUp = steady_clock::now() + seconds(5);
        while (inside_.load(std::memory_order_seq_cst) && steady_clock::now() < giveUp)
            std::this_thread::sleep_for(milliseconds(1));
    }

private:
    std::atomic<bool> open_{false};
    std::atomic<bool> inside_{false};
};

}  // namespace tonvaro::audio
