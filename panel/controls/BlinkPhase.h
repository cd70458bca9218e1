#pragma once

namespace tonvaro {

// The state blinking of buttons, phased by the panel's frame counter so that
// every blinking button lights in step. Mode 1 blinks fast (bit 4 of the
// count), mode 2 slowly (bit 5); the count runs at 60 per second and is
// shifted right by `frameCountShift` (1 at the 120-frames-per-second tier).
namespace blinkphase {

inline constexpr int kOff = 0, kFast = 1, kSlow = 2;
// A button that starts a new blink mode sets the counter here (bits 4 and 5
// set), so the blink begins lit.
inline constexpr int kRestartCount = 48;

// The value a blinking button shows: its mask in the lit phase, else 0.
inline int shownValue(int mode, int frameCount, int frameCountShift, int mask) {
    const int bit = mode == kFast ? 16 : 32;
    return ((frameCount >> frameCountShift) & bit) ? mask : 0;
}

// Whether switching from `current` to `next` restarts the counter.
inline bool restartsCount(int current, int next) { return next != kOff && next != current; }

}  // namespace blinkphase
}  // namespace tonvaro
