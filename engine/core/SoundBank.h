#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/rt.h"

namespace tonvaro {

// One zone of a preset: one instrument bag with the generators we read.
struct one_sf_zone {
    int32_t sampleIndex = -1;  // -1: no sample, never played
    int32_t keyLow = 255;      // 255 when the zone has no key range
    int32_t keyHigh = 255;
    int32_t rootKey = -1;      // -1: the sample's own root pitch
    int32_t keyNumber = -1;    // >= 0: the key distance counts from 60
    int32_t sampleModes = 0;   // bit 0: loop
    int8_t fineTune = 0;       // cents
    int8_t coarseTune = 0;     // semitones
    float gain = 1;
    int32_t loopStartOffset = 0, loopEndOffset = 0;
    int32_t loopStartCoarse = 0, loopEndCoarse = 0;  // in units of 32768 frames
};

// One preset: bank 0 holds groups of single samples, bank 1 playable instruments.
struct one_sf_preset {
    char name[20] = {};  // as stored; may fill all 20 bytes without a NUL
    int16_t presetNumber = 0;
    int16_t bank = 0;
    std::vector<one_sf_zone> zones;
    float gain = 1;

    std::string_view displayName() const;
};

// One sample header. Every position lies inside the bank's frames:
// start <= loopStart <= loopEnd <= end <= frame count.
struct one_sf_sample {
    char name[20] = {};
    int32_t start = 0, end = 0, loopStart = 0, loopEnd = 0;
    int32_t sampleRate = 0;   // Hz
    uint8_t rootPitch = 60;   // MIDI key
    int8_t pitchCorrection = 0;  // cents

    std::string_view displayName() const;
};

// The parsed factory sound bank: presets with their zones, sample headers
// and the 16-bit frames. Built once on the main thread (SoundBankReader);
// afterwards only read, also by voices on the render thread, so every
// lookup here is bounded and allocates nothing.
class SoundBank {
public:
    static constexpr int32_t kPaddingFrames = 8;  // zero frames after the last, for interpolating readers

    struct Match {
        const one_sf_preset* preset = nullptr;
        const one_sf_zone* zone = nullptr;
        const one_sf_sample* sample = nullptr;  // null for a zone without a sample
    };

    SoundBank(std::vector<one_sf_preset> presets, std::vector<one_sf_sample> samples, std::vector<int16_t> frames);

    std::span<const one_sf_preset> presets() const { return presets_; }
    std::span<const one_sf_sample> samples() const { return samples_; }
    // The frames, followed by kPaddingFrames zero frames.
    const int16_t* sampleData() const { return frames_.data(); }
    int32_t frameCount() const { return frameCount_; }

    // The first zone with key low `keyLow` among the bank-0 presets numbered
    // `presetNumber`, searched in table order; none when no preset has one.
    TONVARO_RT Match sampleZone(int32_t presetNumber, int32_t keyLow) const;
    // In the first bank-1 preset numbered `presetNumber`, the first zone
    // whose key range holds `note`.
    TONVARO_RT Match instrumentZone(int32_t presetNumber, int32_t note) const;

private:
    const one_sf_sample* sampleOf(const one_sf_zone& zone) const;

    std::vector<one_sf_preset> presets_;
    std::vector<one_sf_sample> samples_;
    std::vector<int16_t> frames_;
    int32_t frameCount_ = 0;
};

}  // namespace tonvaro
