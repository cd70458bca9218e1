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

// "Next" outside song mode always lands in the user bank: the code after the
// sounding one, modulo the user bank's size (from factory pattern A05, code
// 4100, that is user pattern 5). A slot or the host's pattern starts at user
// pattern 0. The panel and the render thread both advance by it, so that a
// chain plays the same whether or not a panel is open.
constexpr int32_t nextUserPattern(int32_t sounding) { return sounding < 0 ? 0 : (sounding + 1) % kUserPatterns; }

// Song positions: song × 4096 + 2048 + position.
inline constexpr int32_t kSongPositionBit = 0x800;
inline constexpr int32_t kPositionMask = 0x7FF;
inline constexpr int32_t kFirstSongPosition = kSongPositionBit;  // song 0, position 0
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
