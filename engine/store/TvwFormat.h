#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tonvaro::tvw {

// The ".tvw" wavetable file, little-endian: "TVWT", a version word whose low
// 16 bits are kVersion, the number of float samples of all waves together,
// a 16-bit wave length, two scramble seed bytes, then the float32 samples.
inline constexpr std::string_view kMagic = "TVWT";
inline constexpr uint32_t kVersion = 0x2001;
inline constexpr size_t kHeaderSize = 16;
inline constexpr size_t kCountOffset = 8;
inline constexpr size_t kWaveLengthOffset = 12;
inline constexpr size_t kSeedOffset = 14;

// Fixed bytes combined with the two seed bytes; every ".tvw" file the system
// reads is written with this pair.
inline constexpr uint8_t kKeyConstant = 0x6B;
inline constexpr uint8_t kStepConstant = 0xC5;

// XORs the payload with a running key byte that starts at the first seed
// combined with kKeyConstant and grows by a step that starts at the second
// seed combined with kStepConstant and shrinks by one per byte. Applying it
// twice gives the payload back, so it both scrambles and unscrambles. Both
// seeds 0 mean a plain payload.
inline void scramblePayload(std::span<uint8_t> payload, uint8_t seed0, uint8_t seed1) {
    if (seed0 == 0 && seed1 == 0) return;
    uint8_t key = seed0 ^ kKeyConstant;
    uint8_t step = seed1 ^ kStepConstant;
    for (uint8_t& byte : payload) {
        byte ^= key;
        key = uint8_t(key + step);
        step = uint8_t(step - 1);
    }
}

}  // namespace tonvaro::tvw
