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

// Song positions: song × 4096 + 2048 + position.
inline constexpr int32_t kSongPositionBit = 0x800;
inline constexpr int32_t kPositionMask = 0x7FF;
constexpr int32_t songPositionCode(int32_t song, int32_t position) {
    return song * 4096 + kSongPositionBit + (position & kPositionMask);
}
constexpr int32_t songOf(int32_t code) { return code >> 12; }
constexpr int32_t positionOf(int32_t code) { return code & kPositionMask; }
// The position after a song position of a song of `positions` positions:
// the next one, or position 0 after the last.
constexpr int32_t songPositionAfter(int32_t code, int32_t positions) {
    const int32_t next = positionOf(code) + 1;
    return (code & ~kPositionMask) | (next < positions ? next : 0);
}

}  // namespace tonvaro::patterncodes
