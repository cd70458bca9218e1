#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "platform/audio/AudioOutput.h"

typedef struct _snd_pcm snd_pcm_t;

namespace tonvaro::audio {

// Output straight to an ALSA PCM ("default" unless a device is named): two
// periods of buffering, float samples when the device takes them, else 32- or
// 16-bit integers. A thread of its own renders one period at a time and
// writes it; an underrun is recovered, a vanished device ends the output.
class AlsaAudioOutput : public AudioOutput {
public:
    ~AlsaAudioOutput() override { close(); }

    Backend backend() const override { return Backend::Alsa; }
    bool open(const OutputRequest& request, std::string* error) override;
    bool start(AudioRenderer& renderer, std::string* error) override;
    void close() override;
    bool isRunning() const override { return running_.load(std::memory_order_acquire) && !deviceLost(); }

private:
    enum class SampleFormat { Float, Int32, Int16 };
    bool configure(uint32_t rate, uint32_t period, std::string* error);
    void run(AudioRenderer& renderer);
    // Interleaves the rendered channels into the device's sample format.
    void interleave(uint32_t frames);

    snd_pcm_t* pcm_ = nullptr;
    SampleFormat format_ = SampleFormat::Float;
    std::vector<float> channels_[kOutputChannels];
    std::vector<unsigned char> interleaved_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

}  // namespace tonvaro::audio
