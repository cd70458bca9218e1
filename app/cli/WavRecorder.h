#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/audio/TAVAudio.h"
#include "platform/audiofile/AudioFileWriter.h"
#include "platform/ring/BoundedQueue.h"

namespace tonvaro {

// Records what the app plays into a 32-bit float WAV file, streamed to disk
// however long the run: the render thread only copies each block into a
// preallocated lock-free ring, and a writer thread of its own takes the
// blocks from there to the file. The file appears under its name once
// finished; until then it is a temporary file beside it.
class WavRecorder : public OutputTap {
public:
    // Opens the file at the rate asked for, so that a path that cannot be
    // written fails before anything plays; none, with the reason naming the
    // path, when it cannot be.
    static std::unique_ptr<WavRecorder> open(const std::filesystem::path& path, double sampleRate,
                                             std::string* error);
    ~WavRecorder() override;

    // Main thread, once the output plays and its rate is known: the file is
    // made again for that rate when the device granted another one, and the
    // writer starts taking the blocks played so far. With `frames` the file
    // stops at that many frames.
    bool start(double sampleRate, std::optional<uint64_t> frames, std::string* error);

    TONVARO_RT void played(const audio::AudioBlock& block) override;

    double sampleRate() const { return sampleRate_; }
    const std::filesystem::path& path() const { return path_; }
    // Frames the render thread has handed over so far.
    uint64_t framesPlayed() const { return played_.load(std::memory_order_acquire); }
    // Frames lost because the writer fell behind and the ring was full since
    // the last call (they are written as silence, so the file keeps time).
    uint64_t takeLostFrames() { return lost_.exchange(0, std::memory_order_acq_rel); }

    // Main thread, after the output has stopped and the tap is removed:
    // writes what the ring still holds and puts the file in place.
    bool finish(std::string* error);
    uint64_t framesWritten() const { return written_.load(std::memory_order_acquire); }

private:
    static constexpr uint32_t kChunkFrames = 512;
    // 1024 chunks of 512 frames: about 11 s at 48 kHz for the writer to catch up.
    static constexpr std::size_t kChunks = 1024;
    struct Chunk {
        uint64_t firstFrame;
        uint32_t frames;
        float interleaved[kChunkFrames * audio::kOutputChannels];
    };

    WavRecorder(std::filesystem::path path, audiofile::AudioFileWriter writer, double sampleRate);
    void writeAll();
    bool writeChunk(const Chunk& chunk);
    bool writeSilence(uint64_t frames);
    void stopWriter();

    std::filesystem::path path_;
    std::optional<audiofile::AudioFileWriter> writer_;
    double sampleRate_;
    std::optional<uint64_t> limit_;
    std::unique_ptr<BoundedQueue<Chunk, kChunks>> ring_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<uint64_t> played_{0};
    std::atomic<uint64_t> lost_{0};
    std::atomic<uint64_t> written_{0};
    std::mutex errorMutex_;
    std::string error_;  // the writer thread's failure, if any
};

}  // namespace tonvaro
