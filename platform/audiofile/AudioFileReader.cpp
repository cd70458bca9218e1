#include "platform/audiofile/AudioFileReader.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tonvaro::audiofile {

namespace {

std::string explain(const std::filesystem::path& path, const std::string& reason) {
    return path.string() + ": " + reason;
}

int16_t toInt16(double sample) {
    if (std::isnan(sample)) return 0;
    double scaled = std::round(sample * 32768.0);  // halves away from zero
    return int16_t(std::clamp(scaled, -32768.0, 32767.0));
}

// Frames read per call of readMono16, bounding the scratch buffer.
constexpr size_t kMonoChunkFrames = 1024;

}  // namespace

std::optional<AudioFileReader> AudioFileReader::open(const std::filesystem::path& path, std::string* error) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        // Also keeps a FIFO or a device from blocking the open.
        if (error) *error = explain(path, "no such audio file");
        return std::nullopt;
    }
    SF_INFO sfInfo{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sfInfo);
    if (!file) {
        if (error) *error = explain(path, sf_strerror(nullptr));
        return std::nullopt;
    }
    const char* problem = nullptr;
    if (sfInfo.channels < 1 || sfInfo.channels > kMaxChannels) problem = "unsupported channel count";
    else if (sfInfo.samplerate <= 0) problem = "no sample rate";
    else if (sfInfo.frames < 0) problem = "unknown length";
    if (problem) {
        sf_close(file);
        if (error) *error = explain(path, problem);
        return std::nullopt;
    }
    return AudioFileReader(file, {sfInfo.frames, sfInfo.channels, sfInfo.samplerate}, path);
}

AudioFileReader::AudioFileReader(sf_private_tag* file, AudioFileInfo info, std::filesystem::path path)
    : file_(file), info_(info), path_(std::move(path)) {}

AudioFileReader::AudioFileReader(AudioFileReader&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      info_(other.info_),
      path_(std::move(other.path_)),
      scratch_(std::move(other.scratch_)) {}

AudioFileReader& AudioFileReader::operator=(AudioFileReader&& other) noexcept {
    if (this != &other) {
        if (file_) sf_close(file_);
        file_ = std::exchange(other.file_, nullptr);
        info_ = other.info_;
        path_ = std::move(other.path_);
        scratch_ = std::move(other.scratch_);
    }
    return *this;
}

AudioFileReader::~AudioFileReader() {
    if (file_) sf_close(file_);
}

bool AudioFileReader::failed(std::string* error) const {
    if (sf_error(file_) == SF_ERR_NO_ERROR) return false;
    if (error) *error = explain(path_, sf_strerror(file_));
    return true;
}

std::optional<size_t> AudioFileReader::readFloat(std::span<float> out, std::string* error) {
    sf_count_t frames = sf_count_t(out.size() / size_t(info_.channels));
    if (frames == 0) return 0;
    sf_count_t got = sf_readf_float(file_, out.data(), frames);
    if (got <= 0 && failed(error)) return std::nullopt;
    return size_t(std::max<sf_count_t>(got, 0));
}

std::optional<size_t> AudioFileReader::readMono16(std::span<int16_t> out, std::string* error) {
    const size_t channels = size_t(info_.channels);
    size_t total = 0;
    while (total < out.size()) {
        size_t want = std::min(out.size() - total, kMonoChunkFrames);
        scratch_.resize(want * channels);
        sf_count_t got = sf_readf_double(file_, scratch_.data(), sf_count_t(want));
        if (got <= 0) {
            if (failed(error)) return std::nullopt;
            break;
        }
        for (size_t f = 0; f < size_t(got); ++f) {
            double sum = 0;
            for (size_t c = 0; c < channels; ++c) sum += scratch_[f * channels + c];
            out[total + f] = toInt16(sum / double(channels));
        }
        total += size_t(got);
        if (size_t(got) < want) break;
    }
    return total;
}

}  // namespace tonvaro::audiofile
