#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tonvaro {

// One step of a part. Its bytes are stored as they are (a part's "Notes" are
// its 128 steps, 6144 bytes; a bar's are 16 steps), so the layout is fixed:
// 48 bytes, little-endian, with zero padding at 10-15 and 44-47.
struct one_note {
    int8_t midinote[4] = {-1, -1, -1, -1};  // up to four notes; -1 = empty slot
    int32_t vel = 0;
    bool on = false;
    bool busy = false;  // being recorded or edited
    uint8_t reserved1[6] = {};
    double shift = 0.0;  // time shift in steps
    double len = 0.0;    // length in steps
    int32_t stroke = 0;  // roll count and ramp bits
    int32_t cond = 0;    // play condition
    int32_t slice = 0;
    uint8_t reserved2[4] = {};
};

static_assert(sizeof(one_note) == 48);
static_assert(std::is_trivially_copyable_v<one_note>);
static_assert(offsetof(one_note, vel) == 4 && offsetof(one_note, on) == 8 && offsetof(one_note, busy) == 9);
static_assert(offsetof(one_note, shift) == 16 && offsetof(one_note, len) == 24);
static_assert(offsetof(one_note, stroke) == 32 && offsetof(one_note, cond) == 36 && offsetof(one_note, slice) == 40);

// The busy mark hands a step over between the thread that rewrites it and the
// render thread, which skips a busy step: set with release before a rewrite,
// cleared after it, read with acquire.
inline void markStepBusy(one_note& step, bool busy) {
    std::atomic_ref<bool>(step.busy).store(busy, std::memory_order_release);
}
inline bool stepIsBusy(const one_note& step) {
    return std::atomic_ref<bool>(const_cast<bool&>(step.busy)).load(std::memory_order_acquire);
}

// One slice of a part's sample, stored as raw bytes (16 slices make the
// 256-byte "Slices" block).
struct one_slice {
    float start = 0.0f;
    float len = 0.0f;
    float pitch = 0.0f;
    uint32_t modified = 0;  // non-zero when the user changed the slice
};

static_assert(sizeof(one_slice) == 16);
static_assert(std::is_trivially_copyable_v<one_slice>);

}  // namespace tonvaro
