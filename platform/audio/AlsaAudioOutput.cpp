#include "platform/audio/AlsaAudioOutput.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/time/HostTime.h"

namespace tonvaro::audio {

namespace {

constexpr unsigned kPeriods = 2;

struct FormatChoice {
    snd_pcm_format_t alsa;
    int bytes;
};

// Frees hardware parameters at the end of a scope.
struct HardwareParams {
    snd_pcm_hw_params_t* p = nullptr;
    HardwareParams() { snd_pcm_hw_params_malloc(&p); }
    ~HardwareParams() { snd_pcm_hw_params_free(p); }
};

struct SoftwareParams {
    snd_pcm_sw_params_t* p = nullptr;
    SoftwareParams() { snd_pcm_sw_params_malloc(&p); }
    ~SoftwareParams() { snd_pcm_sw_params_free(p); }
};

bool fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + snd_strerror(code);
    return false;
}

float clampSample(float x) { return std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f; }

// alsa-lib prints its own diagnostics to stderr; the output reports failures
// itself, with the reason, so they are kept quiet.
void quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool AlsaAudioOutput::open(const OutputRequest& request, std::string* error) {
    close();
    snd_lib_error_set_handler(quiet);
    const std::string name = request.device.empty() ? "default" : request.device;
    const int opened = snd_pcm_open(&pcm_, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (opened < 0) {
        pcm_ = nullptr;
        return fail(error, "cannot open ALSA device \"" + name + "\"", opened);
    }
    const auto rate = uint32_t(std::lround(std::isfinite(request.sampleRate) ? request.sampleRate : 48000));
    if (!configure(rate, std::max<uint32_t>(request.periodFrames, 16), error)) {
        close();
        return false;
    }
    deviceName_ = name;
    return true;
}

bool AlsaAudioOutput::configure(uint32_t rate, uint32_t period, std::string* error) {
    HardwareParams hw;
    if (!hw.p) return fail(error, "ALSA", -ENOMEM);
    snd_pcm_hw_params_any(pcm_, hw.p);
    int rc = snd_pcm_hw_params_set_access(pcm_, hw.p, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (rc < 0) return fail(error, "the device takes no interleaved writes", rc);
    const std::pair<SampleFormat, snd_pcm_format_t> formats[] = {
        {SampleFormat::Float, SND_PCM_FORMAT_FLOAT_LE},
        {SampleFormat::Int32, SND_PCM_FORMAT_S32_LE},
        {SampleFormat::Int16, SND_PCM_FORMAT_S16_LE}};
    rc = -EINVAL;
    for (const auto& [ours, alsa] : formats) {
        if (snd_pcm_hw_params_test_format(pcm_, hw.p, alsa) < 0) continue;
        rc = snd_pcm_hw_params_set_format(pcm_, hw.p, alsa);
        format_ = ours;
        break;
    }
    if (rc < 0) return fail(error, "the device takes no float, 32-bit or 16-bit samples", rc);
    rc = snd_pcm_hw_params_set_channels(pcm_, hw.p, kOutputChannels);
    if (rc < 0) return fail(error, "the device has no stereo output", rc);
    unsigned grantedRate = rate;
    rc = snd_pcm_hw_params_set_rate_near(pcm_, hw.p, &grantedRate, nullptr);
    if (rc < 0) return fail(error, "the device refused the sample rate", rc);
    snd_pcm_uframes_t periodSize = period;
    snd_pcm_hw_params_set_period_size_near(pcm_, hw.p, &periodSize, nullptr);
    unsigned periods = kPeriods;
    snd_pcm_hw_params_set_periods_near(pcm_, hw.p, &periods, nullptr);
    rc = snd_pcm_hw_params(pcm_, hw.p);
    if (rc < 0) return fail(error, "the device refused the buffer settings", rc);

    snd_pcm_uframes_t bufferSize = 0;
    snd_pcm_hw_params_get_period_size(hw.p, &periodSize, nullptr);
    snd_pcm_hw_params_get_buffer_size(hw.p, &bufferSize);
    SoftwareParams sw;
    if (sw.p) {
        snd_pcm_sw_params_current(pcm_, sw.p);
        snd_pcm_sw_params_set_start_threshold(pcm_, sw.p, bufferSize);
        snd_pcm_sw_params(pcm_, sw.p);
    }
    sampleRate_ = grantedRate;
    periodFrames_ = uint32_t(periodSize);
    latencyFrames_ = uint32_t(bufferSize);
    for (auto& channel : channels_) channel.assign(periodSize, 0.0f);
    const int bytes = format_ == SampleFormat::Int16 ? 2 : 4;
    interleaved_.assign(size_t(periodSize) * kOutputChannels * bytes, 0);
    return true;
}

bool AlsaAudioOutput::start(AudioRenderer& renderer, std::string* error) {
    if (!pcm_) {
        if (error) *error = "the output is not open";
        return false;
    }
    if (running_) return true;
    running_ = true;
    thread_ = std::thread([this, &renderer] { run(renderer); });
    return true;
}

void AlsaAudioOutput::close() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (pcm_) {
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
    }
    pcm_ = nullptr;
}

void AlsaAudioOutput::interleave(uint32_t frames) {
    unsigned char* out = interleaved_.data();
    for (uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < kOutputChannels; ++c) {
            const float x = clampSample(channels_[c][i]);
            switch (format_) {
                case SampleFormat::Float: std::memcpy(out, &x, 4); out += 4; break;
                case SampleFormat::Int32: {
                    const auto v = int32_t(std::lround(double(x) * 2147483647.0));
                    std::memcpy(out, &v, 4);
                    out += 4;
                    break;
                }
                case SampleFormat::Int16: {
                    const auto v = int16_t(std::lround(x * 32767.0f));
                    std::memcpy(out, &v, 2);
                    out += 2;
                    break;
                }
            }
        }
    }
}

void AlsaAudioOutput::run(AudioRenderer& renderer) {
    const uint32_t period = periodFrames_;
    float* channels[kOutputChannels] = {channels_[0].data(), channels_[1].data()};
    // The blocks are stamped by the sample clock, anchored anew after an underrun.
    uint64_t anchor = hosttime::now();
    uint64_t written = 0;
    while (running_.load(std::memory_order_acquire)) {
        const double seconds = double(written) / sampleRate_;
        renderPeriod(renderer, channels, period, anchor + uint64_t(std::llround(seconds * hosttime::kTicksPerSecond)));
        interleave(period);
        const unsigned char* data = interleaved_.data();
        snd_pcm_uframes_t left = period;
        while (left > 0 && running_.load(std::memory_order_acquire)) {
            const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data, left);
            if (n >= 0) {
                left -= snd_pcm_uframes_t(n);
                data += size_t(n) * (interleaved_.size() / period);
                continue;
            }
            if (n == -EAGAIN) continue;
            if (snd_pcm_recover(pcm_, int(n), 1) < 0) {
                markLost(n == -ENODEV ? "the ALSA device was removed" : "the ALSA device stopped working");
                running_ = false;
                return;
            }
            anchor = hosttime::now();
            written = 0;
        }
        written += period;
    }
}

}  // namespace tonvaro::audio
