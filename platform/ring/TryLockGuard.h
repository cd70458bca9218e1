#pragma once

#include "platform/rt.h"

namespace tonvaro {

// The render thread's side of a lock that other threads wait for: tries the
// lock once and, when it got it, releases it at the end of the scope. The
// lock's try_lock() never waits (a TryLockFlag, or a std::mutex, whose
// try-lock returns at once and whose unlock only wakes a waiting thread), so
// a busy lock leaves the work for the next block instead of blocking.
template <typename Lock>
class TryLockGuard {
public:
    TONVARO_RT explicit TryLockGuard(Lock& lock) : lock_(lock), owns_(TONVARO_RT_TRUSTED(lock.try_lock())) {}
    TONVARO_RT ~TryLockGuard() {
        if (owns_) TONVARO_RT_TRUSTED(lock_.unlock());
    }
    TryLockGuard(const TryLockGuard&) = delete;
    TryLockGuard& operator=(const TryLockGuard&) = delete;

    TONVARO_RT bool ownsLock() const { return owns_; }

private:
    Lock& lock_;
    const bool owns_;
};

}  // namespace tonvaro
