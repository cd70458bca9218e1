#pragma once

#include <cstdint>

namespace tonvaro {

// Codes of part parameter 1 ("Part type", `partType`): what sounds in a part.
//   0-82                    a synthesizer type (named by synthNames)
//   k × 256 + m (k 1-127)   sample m of the sound bank's group k
//   0x8000 + n              sound-bank instrument n
//   0xFF00                  the part's wavetable
//   0xFFFF                  the part's own sample
inline constexpr int32_t kFirstBankSampleType = 0x100;  // below it: synthesizer types
inline constexpr int32_t kLastBankSampleType = 0x7FFF;
inline constexpr int32_t kBankInstrumentType = 0x8000;  // + the instrument's number
inline constexpr int32_t kLastBankInstrumentType = 0x80FF;
inline constexpr int32_t kWavetablePartType = 0xFF00;
inline constexpr int32_t kSamplePartType = 0xFFFF;
// Bits 8-15 of a type: the sound-bank group, 0x80 for an instrument.
inline constexpr int32_t kTypeGroupBits = 0xFF00;

constexpr bool isSynthType(int32_t type) { return type >= 0 && type < kFirstBankSampleType; }
constexpr bool isBankSampleType(int32_t type) { return type >= kFirstBankSampleType && type <= kLastBankSampleType; }
constexpr bool isBankInstrumentType(int32_t type) {
    return type >= kBankInstrumentType && type <= kLastBankInstrumentType;
}
// Samples and wavetables play at their own pitch, which the pattern's key
// does not move: the types with a sound-bank group 1-127 in bits 8-14.
constexpr bool playsAtOwnPitch(int32_t type) { return (type & 0x7F00) != 0; }

}  // namespace tonvaro
