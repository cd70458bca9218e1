#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/audio/TAVAudio.h"

namespace tonvaro {

// Records what the app plays, from the first block on, into memory reserved
// beforehand for a fixed number of frames; the render thread only copies.
// Written out as a 32-bit float WAV once playing has stopped.
class WavRecorder : public OutputTap {
public:
    explicit WavRecorder(uint64_t capacityFrames);

    TONVARO_RT void played(const audio::AudioBlock& block) override;

    uint64_t framesRecorded() const { return recorded_.load(std::memory_order_acquire); }
    bool full() const { return framesRecorded() >= capacity_; }
    // Writes the first `frames` frames recorded (fewer when fewer were).
    // Main thread, after the output has stopped.
    bool write(const std::filesystem::path& path, double sampleRate, uint64_t frames, std::string* error) const;

private:
    uint64_t capacity_;
    std::vector<float> interleaved_;
    std::atomic<uint64_t> recorded_{0};
};

}  // namespace tonvaro
