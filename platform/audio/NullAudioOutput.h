#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace tonvaro::audio {

// Output for machines without sound: a thread of its own calls the renderer
// once per period, paced by the monotonic clock, and discards the audio. The
// host time of each block is the sample clock (start time plus the frames
// rendered before it), as a real device's would be, so timing that follows
// the stamps is exact.
class NullAudioOutput : public AudioOutput {
public:
    ~NullAudioOutput() override { close(); }

    Backend backend() const override { return Backend::None; }
    bool open(const OutputRequest& request, std::string* error) override;
    bool start(AudioRenderer& renderer, std::string* error) override;
    void close() override;
    bool isRunning() const override { return running_.load(std::memory_order_acquire); }

private:
    void run(AudioRenderer& renderer);

    std::vector<float> buffers_[kOutputChannels];
    std::thread thread_;
    std::atomic<bool> running_{false};
};

}  // namespace tonvaro::audio
