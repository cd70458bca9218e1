#pragma once

#include <atomic>
#include <cstdint>

#include "platform/rt.h"

namespace tonvaro {

// Parameter addresses whose controls the user interface must redraw: written
// by the render thread (host events, MIDI controllers, automation) and by the
// host's parameter observer on the main thread, read by the front panel once
// per frame. Each writer claims its slot atomically, so two writers never
// share one; there is no overflow check: 1024 writes between two reads
// overrun the reader and the overwritten entries are not redrawn.
class RefreshRing {
public:
    static constexpr uint32_t kSize = 1024;
    static constexpr uint32_t kMask = kSize - 1;

    // Appends an address (0, "no parameter", is not stored).
    TONVARO_RT void write(int32_t address) {
        if (address == 0) return;
        uint32_t slot = front_.load(std::memory_order_relaxed);
        while (!front_.compare_exchange_weak(slot, (slot + 1) & kMask, std::memory_order_relaxed)) {
        }
        slots_[slot].store(address, std::memory_order_release);
    }

    // Takes the next address; false when the ring is empty, or when the next
    // slot is claimed but not yet filled (it is read on the next frame).
    bool read(int32_t& address) {
        if (back_ == front_.load(std::memory_order_acquire)) return false;
        int32_t value = slots_[back_].exchange(0, std::memory_order_acquire);
        if (value == 0) return false;
        address = value;
        back_ = (back_ + 1) & kMask;
        return true;
    }

    uint32_t front() const { return front_.load(std::memory_order_relaxed); }
    uint32_t back() const { return back_; }

private:
    std::atomic<int32_t> slots_[kSize] = {};
    std::atomic<uint32_t> front_{0};
    uint32_t back_ = 0;  // main thread only
};

}  // namespace tonvaro
