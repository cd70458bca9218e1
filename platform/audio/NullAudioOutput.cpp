#include "platform/audio/NullAudioOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/time/HostTime.h"

namespace tonvaro::audio {

namespace {

constexpr double kLowestRate = 8000, kHighestRate = 192000;
constexpr uint32_t kLargestPeriod = 8192;

}  // namespace

bool NullAudioOutput::open(const OutputRequest& request, std::string* error) {
    close();
    sampleRate_ = std::isfinite(request.sampleRate) ? std::clamp(request.sampleRate, kLowestRate, kHighestRate) : 48000;
    periodFrames_ = std::clamp<uint32_t>(request.periodFrames, 1, kLargestPeriod);
    latencyFrames_ = 0;
    deviceName_ = "no audio device";
    for (auto& buffer : buffers_) buffer.assign(periodFrames_, 0.0f);
    return true;
}

bool NullAudioOutput::start(AudioRenderer& renderer, std::string* error) {
    if (running_) return true;
    if (periodFrames_ == 0) {
        if (error) *error = "the output is not open";
        return false;
    }
    running_ = true;
    thread_ = std::thread([this, &renderer] { run(renderer); });
    return true;
}

void NullAudioOutput::close() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

void NullAudioOutput::run(AudioRenderer& renderer) {
    using namespace std::chrono;
    const uint32_t period = periodFrames_;
    float* channels[kOutputChannels] = {buffers_[0].data(), buffers_[1].data()};
    const uint64_t start = hosttime::now();
    const auto wallStart = steady_clock::now();
    for (uint64_t rendered = 0; running_.load(std::memory_order_acquire); rendered += period) {
        const double seconds = double(rendered) / sampleRate_;
        renderPeriod(renderer, channels, period, start + uint64_t(std::llround(seconds * hosttime::kTicksPerSecond)));
        // The next period is due when the device would have played this one.
        const double next = double(rendered + period) / sampleRate_;
        std::this_thread::sleep_until(wallStart + duration_cast<steady_clock::duration>(duration<double>(next)));
    }
}

}  // namespace tonvaro::audio
