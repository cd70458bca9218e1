/*
 * Carries played audio from the render thread to a WAV file through a ring of numbered chunks. The
 * render side stamps each chunk with its frame position and advances that position even when the
 * ring is full, so the writing side can recognise a gap and fill it with silence. Opening creates
 * the file, starting fixes the rate and limit before the writer thread exists, and finishing joins
 * that thread before the file is committed. A write failure is kept under a mutex and reported at
 * the finish.
 */
#include "app/cli/WavRecorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

namespace tonvaro {

namespace {

std::optional<audiofile::AudioFileWriter> createFile(const std::filesystem::path& path, double sampleRate,
                                                     std::string* error) {
    audiofile::AudioFileFormat format;
    format.encoding = audiofile::SampleEncoding::Float32;
    format.channels = audio::kOutputChannels;
    format.sampleRate = int(std::lround(sampleRate));
    return audiofile::AudioFileWriter::create(path, format, error);
}

// How long the writer sleeps when the ring is empty: a small share of what
// the ring holds, so it never falls behind a device that keeps time.
constexpr auto kWriterNap = std::chrono::milliseconds(5);

}  // namespace

std::unique_ptr<WavRecorder> WavRecorder::open(const std::filesystem::path& path, double sampleRate,
                                               std::string* error) {
    auto writer = createFile(path, sampleRate, error);
    if (!writer) return nullptr;
    return std::unique_ptr<WavRecorder>(new WavRecorder(path, std::move(*writer), sampleRate));
}

WavRecorder::WavRecorder(std::filesystem::path path, audiofile::AudioFileWriter writer, double sampleRate)
    : path_(std::move(path)),
      writer_(std::move(writer)),
      sampleRate_(sampleRate),
      ring_(std::make_unique<BoundedQueue<Chunk, kChunks>>()) {}

// A recorder dropped unfinished leaves no file behind (the writer removes its
// temporary file).
WavRecorder::~WavRecorder() { stopWriter(); }

bool WavRecorder::start(double sampleRate, std::optional<uint64_t> frames, std::string* error) {
    if (sampleRate != sampleRate_) {
        // The old writer goes first, so that its temporary file is gone before another is made for
        // the same path.
        writer_.reset();
        writer_ = createFile(path_, sampleRate, error);
        if (!writer_) return false;
        sampleRate_ = sampleRate;
    }
    limit_ = frames;
    // The limit is set before the thread starts, so the writer reads it without a lock. A second
    // call leaves a running writer alone.
    if (!thread_.joinable()) thread_ = std::thread([this] { writeAll(); });
    return true;
}

void WavRecorder::played(const audio::AudioBlock& block) {
    // Relaxed is enough, as this method is the only one that stores the count.
    const uint64_t first = played_.load(std::memory_order_relaxed);
    Chunk chunk;
    // A block of 1200 frames becomes chunks of 512, 512 and 176; the step uses the size just
    // filled in.
    for (uint32_t done = 0; done < block.frames; done += chunk.frames) {
        chunk.firstFrame = first + done;
        chunk.frames = std::min(kChunkFrames, block.frames - done);
        for (uint32_t i = 0; i < chunk.frames; ++i) {
            chunk.interleaved[2 * i] = block.channels[0][done + i];
            chunk.interleaved[2 * i + 1] = block.channels[1][done + i];
        }
        // A full ring drops the chunk rather than make the render thread wait. The next chunk that
        // fits carries a later first frame, which reveals the gap.
        if (!ring_->tryPush(chunk)) lost_.fetch_add(chunk.frames, std::memory_order_relaxed);
    }
    played_.store(first + block.frames, std::memory_order_release);
}

void WavRecorder::writeAll() {
    Chunk chunk;
    for (;;) {
        // Read before draining: whatever was pushed before the stop is written.
        const bool last = stopping_.load(std::memory_order_acquire);
        bool wroteAny = false;
        while (ring_->tryPop(chunk)) {
            wroteAny = true;
            // A failed write ends the writer for good; the error it left is picked up in finish.
            if (!writeChunk(chunk)) return;
        }
        if (last) return;
        if (!wroteAny) std::this_thread::sleep_for(kWriterNap);
    }
}

// Writes a chunk at its place in the recording: frames lost before it
// become silence, and nothing goes past the limit.
bool WavRecorder::writeChunk(const Chunk& chunk) {
    const uint64_t end = limit_.value_or(UINT64_MAX);
    const uint64_t at = written_.load(std::memory_order_relaxed);
    // With 512 frames written and a chunk starting at 1024, 512 frames of silence go in first. The
    // count written never passes the limit, so the subtraction cannot wrap.
    if (chunk.firstFrame > at && !writeSilence(std::min(chunk.firstFrame, end) - at)) return false;
    const uint64_t from = written_.load(std::memory_order_relaxed);
    // Read again because the silence moved it. A chunk wholly past the limit is dropped and still
    // counts as success, so the ring keeps draining.
    if (from >= end || chunk.firstFrame + chunk.frames <= from) return true;
    const uint64_t skip = from - chunk.firstFrame;
    // With a limit of 1000 and 512 written, a chunk covering 512 to 1023 gives 1000 - 512 = 488
    // frames.
    const uint64_t frames = std::min<uint64_t>(chunk.firstFrame + chunk.frames, end) - from;
    std::string error;
    if (!writer_->write(std::span<const float>(chunk.interleaved + 2 * skip, size_t(frames) * 2), &error)) {
        std::lock_guard lock(errorMutex_);
        error_ = error;
        return false;
    }
    written_.store(from + frames, std::memory_order_release);
    return true;
}

bool WavRecorder::writeSilence(uint64_t frames) {
    static const float zeros[kChunkFrames * audio::kOutputChannels] = {};
    for (uint64_t left = frames; left > 0;) {
        const uint64_t n = std::min<uint64_t>(left, kChunkFrames);
        std::string error;
        if (!writer_->write(std::span<const float>(zeros, size_t(n) * 2), &error)) {
            std::lock_guard lock(errorMutex_);
            error_ = error;
            return false;
        }
        left -= n;
        // Counted piece by piece, so the position stays right if a later piece fails.
        written_.fetch_add(n, std::memory_order_release);
    }
    return true;
}

void WavRecorder::stopWriter() {
    stopping_.store(true, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
}

bool WavRecorder::finish(std::string* error) {
    // Asked before stopWriter, since a joined thread is no longer joinable.
    const bool writing = thread_.joinable();
    stopWriter();
    // The stop flag is already set, so this drains the ring once and returns.
    if (!writing) writeAll();  // never started: what the ring holds is written here
    {
        std::lock_guard lock(errorMutex_);
        if (!error_.empty()) {
            if (error) *error = error_;
            return false;
        }
    }
    return writer_ && writer_->commit(error);
}

}  // namespace tonvaro
