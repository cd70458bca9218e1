#pragma once

#include <cstdint>

namespace tonvaro::patterncodes {

// Pattern codes as loading, saving and the host state meet them: 0-255 user
// patterns, bank × 4096 + n factory patterns, -1 to -9 scratch slots of the
// store, song positions (positive, bit 11 set) and a few special codes.
inline constexpr int32_t kNone = -1;
inline constexpr int32_t kStopAtEnd = -100;
inline constexpr int32_t kNextPattern = -101;
inline constexpr int32_t kRestart = -102;
inline constexpr int32_t kNothing = -999;  // a song position without a pattern
inline constexpr int32_t kOwnSlot = -1000;  // the plug-in's own slot, au_preset
inline constexpr int32_t kUserPatterns = 256;

constexpr bool isSongPosition(int32_t code) { return code > 0 && (code & 0x800) != 0; }
constexpr bool isUserSlot(int32_t code) { return code >= 0 && code < kUserPatterns; }
constexpr bool isScratchSlot(int32_t code) { return code < 0 && code > -10; }

}  // namespace tonvaro::patterncodes
