#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/CpuLoadMeter.h"
#include "platform/rt.h"

namespace tonvaro::audio {

// The largest block a renderer is ever handed; a device period above it is
// delivered in several blocks.
inline constexpr uint32_t kMaxBlockFrames = 4096;
// The output is one stereo stream.
inline constexpr int kOutputChannels = 2;

// One block of output to fill: non-interleaved float channels, the host time
// (monotonic clock ticks) at which its first frame is due at the device.
struct AudioBlock {
    float* const* channels = nullptr;  // kOutputChannels buffers of `frames` floats
    uint32_t frames = 0;               // 1 .. kMaxBlockFrames
    uint64_t hostTime = 0;
};

// What a device calls on its render thread for every block.
class AudioRenderer {
public:
    virtual ~AudioRenderer() = default;
    TONVARO_RT virtual void render(const AudioBlock& block) = 0;
};

enum class Backend { Jack, Alsa, None };

std::string_view backendName(Backend backend);
// "jack", "alsa" or "none"; nothing for another word.
std::optional<Backend> parseBackend(std::string_view name);

// What the caller asks of a device; the device grants what it can.
struct OutputRequest {
    std::string device;          // JACK: the client whose ports to connect to; ALSA: the PCM name
    double sampleRate = 48000;   // JACK runs at the server's rate whatever is asked
    uint32_t periodFrames = 256;
    std::string clientName = "tonvaro";
};

// An output device. Opened and started on the main thread; the renderer runs
// on the device's own thread. Losing the device (server gone, card unplugged)
// stops the rendering and raises `deviceLost`, which the owner polls.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    virtual Backend backend() const = 0;
    // False, with the reason in `error`, when the device cannot be opened.
    virtual bool open(const OutputRequest& request, std::string* error) = 0;
    // Starts calling the renderer; false with the reason when it cannot.
    virtual bool start(AudioRenderer& renderer, std::string* error) = 0;
    // Stops and closes; once it returns the renderer is no longer called.
    virtual void close() = 0;
    virtual bool isRunning() const = 0;

    // What the device granted (valid after open).
    double sampleRate() const { return sampleRate_; }
    uint32_t periodFrames() const { return periodFrames_.load(std::memory_order_relaxed); }
    uint32_t outputLatencyFrames() const { return latencyFrames_.load(std::memory_order_relaxed); }
    const std::string& deviceName() const { return deviceName_; }

    // The largest share of a period the renderer took since the last call
    // (1 = the whole period).
    float takeCpuLoad() { return cpuLoad_.takePeak(); }

    // Set once the device is gone; the reason stays readable afterwards.
    bool deviceLost() const { return lost_.load(std::memory_order_acquire); }
    std::string lostReason() const;

protected:
    // Hands a device period of any length to the renderer in blocks of at
    // most kMaxBlockFrames, each stamped with its own host time, measuring
    // the share of the period it took.
    TONVARO_RT void renderPeriod(AudioRenderer& renderer, float* const* channels, uint32_t frames, uint64_t hostTime);
    // Async-signal safe: stores a fixed reason and raises the flag.
    void markLost(const char* reason) noexcept;

    double sampleRate_ = 0;
    std::atomic<uint32_t> periodFrames_{0};
    std::atomic<uint32_t> latencyFrames_{0};
    std::string deviceName_;

private:
    CpuLoadMeter cpuLoad_;
    std::atomic<bool> lost_{false};
    std::atomic<const char*> lostReason_{nullptr};
};

std::unique_ptr<AudioOutput> makeAudioOutput(Backend backend);

// Whether a JACK server answers (the server named by JACK_DEFAULT_SERVER,
// else the default one); never starts one.
bool jackServerRunning();

}  // namespace tonvaro::audio
