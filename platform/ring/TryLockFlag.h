#pragma once

#include <atomic>
#include <thread>

#include "platform/rt.h"

namespace tonvaro {

// A lock built on one atomic flag, for a side that the render thread only
// tries to take: try_lock() and unlock() are wait-free, so the render thread
// never blocks or enters the kernel; lock() spins with yields and is for
// other threads only. Usable with std::lock_guard and std::unique_lock.
class TryLockFlag {
public:
    TONVARO_RT bool try_lock() { return !held_.exchange(true, std::memory_order_acquire); }
    TONVARO_RT void unlock() { held_.store(false, std::memory_order_release); }
    void lock() {
        while (!try_lock()) std::this_thread::yield();
    }

private:
    std::atomic<bool> held_{false};
};

}  // namespace tonvaro
