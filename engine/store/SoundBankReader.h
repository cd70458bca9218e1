#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/SoundBank.h"

namespace tonvaro {

// Reads a sound bank in the RIFF "sfbk" layout: presets, instruments, their
// zones with key ranges, tuning, attenuation, loop offsets and sample modes,
// and the sample headers and 16-bit frames. Modulators, envelopes, filters,
// pan and effects are not read.
//
// The file comes from outside and is read defensively: every chunk, record
// and index is checked against what the file holds, sample positions are
// held inside the frames, and a file that is truncated, foreign or too
// demanding is refused with the reason.
class SoundBankReader {
public:
    // Limits against banks whose tables cross-reference into huge work.
    static constexpr int64_t kMaxZones = 1 << 20;
    static constexpr int64_t kMaxGeneratorsWalked = 1 << 24;

    // The bank, or null with `error` set.
    static std::unique_ptr<SoundBank> read(std::span<const uint8_t> image, std::string& error);
};

}  // namespace tonvaro
