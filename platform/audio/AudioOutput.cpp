#include "platform/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AlsaAudioOutput.h"
#include "platform/audio/JackAudioOutput.h"
#include "platform/audio/NullAudioOutput.h"

namespace tonvaro::audio {

std::string_view backendName(Backend backend) {
    switch (backend) {
        case Backend::Jack: return "jack";
        case Backend::Alsa: return "alsa";
        case Backend::None: return "none";
    }
    return "none";
}

std::optional<Backend> parseBackend(std::string_view name) {
    for (Backend b : {Backend::Jack, Backend::Alsa, Backend::None})
        if (name == backendName(b)) return b;
    return std::nullopt;
}

void AudioOutput::renderPeriod(AudioRenderer& renderer, float* const* channels, uint32_t frames,
                               uint64_t hostTime) {
    const auto started = CpuLoadMeter::now();
    float* chunk[kOutputChannels] = {};
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = std::min(frames - done, kMaxBlockFrames);
        for (int c = 0; c < kOutputChannels; ++c) chunk[c] = channels[c] + done;
        const double offsetTicks = sampleRate_ > 0 ? double(done) * 1e9 / sampleRate_ : 0;
        renderer.render({chunk, n, hostTime + uint64_t(std::llround(offsetTicks))});
        done += n;
    }
    if (sampleRate_ > 0) cpuLoad_.record(CpuLoadMeter::now() - started, double(frames) / sampleRate_);
}

void AudioOutput::markLost(const char* reason) noexcept {
    const char* expected = nullptr;
    lostReason_.compare_exchange_strong(expected, reason, std::memory_order_acq_rel);
    lost_.store(true, std::memory_order_release);
}

std::string AudioOutput::lostReason() const {
    const char* reason = lostReason_.load(std::memory_order_acquire);
    return reason ? reason : "";
}

std::unique_ptr<AudioOutput> makeAudioOutput(Backend backend) {
    switch (backend) {
        case Backend::Jack: return std::make_unique<JackAudioOutput>();
        case Backend::Alsa: return std::make_unique<AlsaAudioOutput>();
        case Backend::None: return std::make_unique<NullAudioOutput>();
    }
    return std::make_unique<NullAudioOutput>();
}

}  // namespace tonvaro::audio
