#include "app/cli/WavRecorder.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/audiofile/AudioFileWriter.h"

namespace tonvaro {

WavRecorder::WavRecorder(uint64_t capacityFrames)
    : capacity_(capacityFrames), interleaved_(size_t(capacityFrames) * audio::kOutputChannels, 0.0f) {}

void WavRecorder::played(const audio::AudioBlock& block) {
    const uint64_t at = recorded_.load(std::memory_order_relaxed);
    const uint64_t n = std::min<uint64_t>(block.frames, capacity_ - at);
    float* out = interleaved_.data() + at * audio::kOutputChannels;
    for (uint64_t i = 0; i < n; ++i) {
        out[2 * i] = block.channels[0][i];
        out[2 * i + 1] = block.channels[1][i];
    }
    recorded_.store(at + n, std::memory_order_release);
}

bool WavRecorder::write(const std::filesystem::path& path, double sampleRate, uint64_t frames,
                        std::string* error) const {
    audiofile::AudioFileFormat format;
    format.encoding = audiofile::SampleEncoding::Float32;
    format.sampleRate = int(std::lround(sampleRate));
    auto writer = audiofile::AudioFileWriter::create(path, format, error);
    if (!writer) return false;
    const uint64_t n = std::min(frames, framesRecorded());
    const std::span<const float> samples(interleaved_.data(), size_t(n) * audio::kOutputChannels);
    return writer->write(samples, error) && writer->commit(error);
}

}  // namespace tonvaro
