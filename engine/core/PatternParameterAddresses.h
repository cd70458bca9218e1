#pragma once

#include <cstdint>

namespace tonvaro {

// Addresses (0x400 + i) of the pattern parameters, the settings of the
// current pattern; the plain value is patternParameterValues[address - 0x400].
// Names follow the rows of QBPatternParameterList.
inline constexpr int32_t kPatternGain = 1024;    // "Pattern gain"
inline constexpr int32_t kMfxType = 1025;        // "MFX type"
inline constexpr int32_t kMfxHold = 1026;        // "MFX Hold": the touch pad's effect stays on when released
inline constexpr int32_t kMfxOn = 1027;          // "MFX On"
inline constexpr int32_t kMfxX = 1028;           // "MFX X"
inline constexpr int32_t kMfxY = 1029;           // "MFX Y"
inline constexpr int32_t kSendFxType = 1030;     // "Send FX type"
inline constexpr int32_t kSendFxParam = 1031;    // "Send FX param"
inline constexpr int32_t kSendFxLevel = 1032;    // "Send FX level"
inline constexpr int32_t kPatternLength = 1033;  // "Pattern length", in bars
inline constexpr int32_t kPatternKey = 1034;     // "Pattern key"
inline constexpr int32_t kPatternScale = 1035;   // "Pattern scale"
inline constexpr int32_t kPatternBeat = 1036;    // "Pattern beat"
inline constexpr int32_t kChordSet = 1037;       // "Chord set"
inline constexpr int32_t kPatternBpm = 1038;     // "Pattern BPM"
inline constexpr int32_t kPatternSwing = 1039;   // "Pattern swing"
inline constexpr int32_t kArpPattern = 1040;     // "Arp pattern"
inline constexpr int32_t kArpMode = 1041;        // "Arp mode"
inline constexpr int32_t kArpOctave = 1042;      // "Arp octave"
inline constexpr int32_t kArpRepeat = 1043;      // "Arp repeat"
inline constexpr int32_t kChainTo = 1044;        // "Chain to"
inline constexpr int32_t kChainRepeat = 1045;    // "Chain repeat"

}  // namespace tonvaro
