#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>

#include "platform/rt.h"

namespace tonvaro {

// A fixed-capacity, lock-free queue of small trivially copyable requests for
// any number of producers and consumers. Nothing is allocated after
// construction, so the render thread can post work to the main thread with
// it. Each cell carries a sequence number that tells producers and consumers
// whose turn it is (the classic bounded MPMC design).
template <typename T, std::size_t Capacity>
class BoundedQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");
    static_assert(std::is_trivially_copyable_v<T>);

public:
    BoundedQueue() {
        for (std::size_t i = 0; i < Capacity; ++i) cells_[i].sequence.store(i, std::memory_order_relaxed);
    }
    BoundedQueue(const BoundedQueue&) = delete;
    BoundedQueue& operator=(const BoundedQueue&) = delete;

    // Appends a request; false when the queue is full (the request is dropped).
    TONVARO_RT bool tryPush(const T& value) {
        std::size_t pos = enqueuePos_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[pos & (Capacity - 1)];
            std::size_t seq = cell.sequence.load(std::memory_order_acquire);
            auto diff = std::ptrdiff_t(seq) - std::ptrdiff_t(pos);
            if (diff == 0) {
                if (enqueuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    cell.value = value;
                    cell.sequence.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false;
            } else {
                pos = enqueuePos_.load(std::memory_order_relaxed);
            }
        }
    }

    // Takes the oldest request; false when the queue is empty.
    TONVARO_RT bool tryPop(T& value) {
        std::size_t pos = dequeuePos_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[pos & (Capacity - 1)];
            std::size_t seq = cell.sequence.load(std::memory_order_acquire);
            auto diff = std::ptrdiff_t(seq) - std::ptrdiff_t(pos + 1);
            if (diff == 0) {
                if (dequeuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    value = cell.value;
                    cell.sequence.store(pos + Capacity, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false;
            } else {
                pos = dequeuePos_.load(std::memory_order_relaxed);
            }
        }
    }

    // True when a request waits to be taken. A hint only: requests pushed
    // or taken meanwhile on other threads may already have changed it.
    TONVARO_RT bool hasWaiting() const {
        const std::size_t pos = dequeuePos_.load(std::memory_order_relaxed);
        const std::size_t seq = cells_[pos & (Capacity - 1)].sequence.load(std::memory_order_acquire);
        return seq == pos + 1;
    }

private:
    struct Cell {
        std::atomic<std::size_t> sequence;
        T value;
    };

    alignas(64) Cell cells_[Capacity];
    alignas(64) std::atomic<std::size_t> enqueuePos_{0};
    alignas(64) std::atomic<std::size_t> dequeuePos_{0};
};

}  // namespace tonvaro
