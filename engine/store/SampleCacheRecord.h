#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/crypto/Md4.h"
#include "platform/plist/Value.h"

namespace tonvaro {

// The fields of a sample dictionary ({"name", "data", "hash", "rate",
// "length", "waves"}) after checking them against each other, so that a cache
// slot filled from them never lets a reader past its buffer: a plain sample
// carries its frames and the 8 zero frames that interpolating readers may
// step into; a wavetable carries every value of its waves, which the
// oscillators read 4480 at a time. `data` borrows from the dictionary.
struct SampleCacheRecord {
    static constexpr int32_t kPaddingFrames = 8;
    static constexpr int64_t kWavetableValuesPerWave = 4480;
    static constexpr int32_t kMaxSampleRate = 768000;

    std::string name;
    std::span<const uint8_t> data;  // 16-bit signed mono values, little-endian
    crypto::Md4Digest hash{};
    int32_t rate = 0;
    int32_t length = 0;  // frames of a plain sample; values of a wavetable
    int32_t waves = 0;   // 0 for a plain sample

    // Null, with the reason in `error`, for a missing or mistyped field, a
    // hash that is not 16 bytes, an odd number of data bytes, a rate outside
    // 1 .. kMaxSampleRate, or less data than the length (and waves) require.
    static std::optional<SampleCacheRecord> from(const plist::Dictionary& sample, std::string* error = nullptr);

    // The values a buffer must hold for this sample.
    size_t requiredValues() const;
    size_t dataValues() const { return data.size() / 2; }
};

}  // namespace tonvaro
