// Decoding the two wavetable file formats, reading only inside the bytes given.
#include "engine/store/WavetableFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/store/TvwFormat.h"
#include "engine/store/WavetableBandLimit.h"
#include "platform/audiofile/RiffChunk.h"

namespace tonvaro {

namespace {

constexpr int kWavWaveLength = 2048;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr size_t kFmtMinimumSize = 16;
constexpr size_t kQuickCheckMinimumSize = 1024;
constexpr size_t kQuickCheckWindow = 140;

static_assert(std::endian::native == std::endian::little, "wavetable files are little-endian");

uint16_t read16(std::span<const uint8_t> bytes, size_t offset) {
    return uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}

uint32_t read32(std::span<const uint8_t> bytes, size_t offset) {
    return uint32_t(read16(bytes, offset)) | uint32_t(read16(bytes, offset + 2)) << 16;
}

WavetableFormatError wrong(std::string reason) { return {std::move(reason)}; }

bool allFinite(const std::vector<float>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); });
}

WavetableDecodeResult finish(std::vector<float> samples, int waveLength) {
    // A non-finite value would spread through every filtered level of its wave.
    if (!allFinite(samples)) return wrong("samples that are not finite numbers");
    const int waves = int(samples.size() / size_t(waveLength));
    return WavetableSource{std::move(samples), waves, waveLength};
}

// The "clm " chunk's text, up to its last byte (which ends the text) or an
// earlier zero byte.
std::string_view clmText(std::span<const uint8_t> chunk) {
    if (chunk.empty()) return {};
    std::string_view text(reinterpret_cast<const char*>(chunk.data()), chunk.size() - 1);
    return text.substr(0, text.find('\0'));
}

std::vector<float> wavSamples(std::span<const uint8_t> data, int bits, size_t count) {
    std::vector<float> samples(count);
    if (bits == 32) {
        std::memcpy(samples.data(), data.data(), count * sizeof(float));
    } else {
        for (size_t i = 0; i < count; ++i) samples[i] = float(int16_t(read16(data, 2 * i))) * (1.0f / 32768.0f);
    }
    return samples;
}

}  // namespace

WavetableDecodeResult decodeTvwWavetable(std::span<const uint8_t> file) {
    if (file.size() < tvw::kHeaderSize) return wrong("shorter than the header");
    if (std::string_view(reinterpret_cast<const char*>(file.data()), 4) != tvw::kMagic) return wrong("no \"TVWT\"");
    if ((read32(file, 4) & 0xFFFF) != tvw::kVersion) return wrong("unknown version");
    const auto count = int32_t(read32(file, tvw::kCountOffset));
    const int waveLength = read16(file, tvw::kWaveLengthOffset);
    if (waveLength != kBandLimitedWaveLength && waveLength != 2 * kBandLimitedWaveLength)
        return wrong("wave length " + std::to_string(waveLength) + " is neither 1024 nor 2048");
    if (count < 1 || count > kMaxWavetableSamples || count % waveLength != 0)
        return wrong("sample count " + std::to_string(count) + " is no whole number of waves");
    const size_t payloadSize = size_t(count) * sizeof(float);
    if (file.size() - tvw::kHeaderSize < payloadSize) return wrong("truncated");

    std::vector<uint8_t> payload(file.begin() + tvw::kHeaderSize, file.begin() + long(tvw::kHeaderSize + payloadSize));
    tvw::scramblePayload(payload, file[tvw::kSeedOffset], file[tvw::kSeedOffset + 1]);
    std::vector<float> samples(static_cast<size_t>(count));
    std::memcpy(samples.data(), payload.data(), payloadSize);
    return finish(std::move(samples), waveLength);
}

WavetableDecodeResult decodeWavWavetable(std::span<const uint8_t> file) {
    std::string error;
    auto fmt = audiofile::findRiffChunk(file, "fmt ", &error);
    if (!fmt) return wrong(error);
    auto clm = audiofile::findRiffChunk(file, "clm ", &error);
    if (!clm) return wrong(error);
    auto data = audiofile::findRiffChunk(file, "data", &error);
    if (!data) return wrong(error);

    if (fmt->size() < kFmtMinimumSize) return wrong("\"fmt \" chunk too short");
    const uint16_t format = read16(*fmt, 0);
    const uint16_t channels = read16(*fmt, 2);
    const uint16_t bits = read16(*fmt, 14);
    if (channels != 1) return wrong("not mono");
    const bool pcm16 = format == kFormatPcm && bits == 16;
    const bool float32 = format == kFormatFloat && bits == 32;
    if (!pcm16 && !float32) return wrong("neither 16-bit integer nor 32-bit float samples");

    const std::string_view text = clmText(*clm);
    if (text.find("2048") == std::string_view::npos || text.find("wavetable") == std::string_view::npos)
        return wrong("\"clm \" chunk names no 2048-sample wavetable");

    const size_t count = data->size() / (bits / 8);
    if (count < 1 || count > size_t(kMaxWavetableSamples) || count % kWavWaveLength != 0)
        return wrong("data is no whole number of 2048-sample waves");
    return finish(wavSamples(*data, bits, count), kWavWaveLength);
}

bool looksLikeWavWavetable(std::span<const uint8_t> file) {
    if (file.size() < kQuickCheckMinimumSize) return false;
    std::string text(kQuickCheckWindow, ' ');
    for (size_t i = 0; i < kQuickCheckWindow; ++i) {
        if (file[i] >= 32 && file[i] <= 127) text[i] = char(file[i]);
    }
    return std::ranges::all_of(std::initializer_list<std::string_view>{"wavetable", "2048", "clm ", "RIFF"},
                               [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

}  // namespace tonvaro
