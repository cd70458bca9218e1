#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tonvaro {

// The waves of a wavetable file, as float samples one wave after the other.
struct WavetableSource {
    std::vector<float> samples;
    int waves = 0;
    int waveLength = 0;
};

// Why a file is not a wavetable.
struct WavetableFormatError {
    std::string reason;
};

using WavetableDecodeResult = std::variant<WavetableSource, WavetableFormatError>;

// Most samples a wavetable file may hold: 256 waves of 2048 samples.
inline constexpr int kMaxWavetableSamples = 0x80000;

// A ".tvw" file's bytes. Accepted: magic "TVWT", version 0x2001, a wave
// length of 1024 or 2048 (the oscillators read 4480 stored values per wave),
// 1 to kMaxWavetableSamples samples in whole waves, all present and finite.
WavetableDecodeResult decodeTvwWavetable(std::span<const uint8_t> file);

// A WAV file's bytes: mono 16-bit integer or 32-bit float data in waves of
// 2048 samples, with a "clm " chunk whose text names "2048" and "wavetable".
WavetableDecodeResult decodeWavWavetable(std::span<const uint8_t> file);

// The quick check the screens make before offering a ".wav" file as a
// wavetable: at least 1024 bytes, and the first 140 bytes, read as printable
// text, name "wavetable", "2048", "clm " and "RIFF".
bool looksLikeWavWavetable(std::span<const uint8_t> file);

}  // namespace tonvaro
