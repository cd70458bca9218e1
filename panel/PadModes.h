#pragma once

#include <array>
#include <string_view>

namespace tonvaro {

// What a pad touch does; the panel's padMode, stored with its settings.
// 4 is no mode: choosing it only redraws, and a touch in it does nothing.
namespace padmode {

inline constexpr int kMute = 0, kTrigger = 1, kSeq = 2, kKeys = 3, kChords = 5, kJump = 6, kErase = 7, kSlice = 8;

// The eight mode buttons in panel order, by the mode each selects.
inline constexpr std::array<int, 8> kButtonModes{kMute, kTrigger, kSeq, kKeys, kChords, kJump, kErase, kSlice};

// The pad modes that show key labels on the pads.
inline constexpr bool showsKeyLabels(int mode) { return mode == kKeys || mode == kChords; }

}  // namespace padmode

inline constexpr int kPadCount = 16;

}  // namespace tonvaro
