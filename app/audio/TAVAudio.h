#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/LinkTimingRecord.h"
#include "engine/core/Stereo32.h"
#include "platform/audio/AudioOutput.h"
#include "platform/link/LinkSession.h"

namespace tonvaro {

class AppEngine;

namespace ui {
class MainThreadQueue;
}

// Sees every block the app plays, after it is rendered (for recording what
// was played). Called on the render thread.
class OutputTap {
public:
    virtual ~OutputTap() = default;
    TONVARO_RT virtual void played(const audio::AudioBlock& block) = 0;
};

// The app's audio host, one per process: it creates the one engine and the
// Link session with its timing record, opens the audio output (JACK when a
// server runs, else ALSA, else no device), and renders the engine once per
// device block. A device that cannot be opened or is lost leaves the app
// running on the no-device output, and `status` says why. The platforms'
// inter-app and third-party audio hosts have no counterpart here: they are
// never connected.
class TAVAudio : public audio::AudioRenderer {
public:
    static constexpr double kStartTempo = 120.0;
    static constexpr double kDefaultRate = 48000.0;
    static constexpr double kDefaultBufferFrames = 128.0;

    TAVAudio(ui::MainThreadQueue& mainThread, double sampleRate = kDefaultRate);
    ~TAVAudio() override;
    TAVAudio(const TAVAudio&) = delete;
    TAVAudio& operator=(const TAVAudio&) = delete;

    // The process's audio host while one exists (the user interface reaches
    // the engine and the host through it), else null.
    static TAVAudio* sharedAudio();

    AppEngine& engine() { return *engine_; }
    link::LinkSession& linkRef() { return *link_; }
    LinkTimingRecord& linkTiming() { return *linkTiming_; }

    // --- Output (main thread) ---
    // The backend to use when none is asked for: JACK when a server answers,
    // else ALSA when its default device opens, else none. Each backend passed
    // over adds the reason to `passedOver` ("jack: ...").
    static audio::Backend pickBackend(std::vector<std::string>* passedOver = nullptr);
    // Opens and starts the output; on failure falls back to the no-device
    // output, keeps the reason in `status`, and returns false.
    bool startAudio(audio::Backend backend, const audio::OutputRequest& request);
    void stopAudio();
    // Starts the output again as the last start asked for (after a stop).
    bool resumeAudio() { return startAudio(backend_, request_); }
    bool isAudioRunning() const;
    // The backend that plays now; None also when the asked one failed.
    audio::Backend backend() const { return backend_; }
    // What the host last had to say: which device plays, or why none does.
    const std::string& status() const { return status_; }
    // Why the last output asked for failed ("no audio through alsa: ..."),
    // empty while it plays.
    const std::string& failure() const { return failure_; }
    // Main-loop duty: notices a lost device, falls back to no device and
    // tells why, or stops the output when the background timer ran out (true
    // when either happened). Also passes a changed output latency on to the
    // Link timing record.
    bool poll();
    // The app left for the background or came back; coming back starts an
    // output the background timer stopped.
    void setInForeground(bool foreground);

    // --- Settings ---
    // "Optimal", "128", "256", "512", "1024": 1-4 give 128 to 1024 frames
    // (512 at 32000 Hz), other values the default. Remembered as the block
    // size of offline renders; a running ALSA or no-device output is reopened
    // with it (a JACK server keeps its own period).
    void setBufferSize(int setting);
    // The block size of offline renders: the setting's frames, or the
    // period of the device that plays, held to 1024.
    double audioBufferFrames() const { return audioBufferFrames_; }
    double sampleRate() const { return sampleRate_; }
    // Re-initialises the engine for another rate (when it differs).
    void setSampleRate(double rate);
    // Asks the device for another rate (when it differs): the output is
    // reopened with it; a JACK server keeps its own.
    void changeSampleRate(double rate);
    // The engine's MIDI latency from the actual period: at most 3 periods.
    void computeMidiLatency();
    // The largest share of a period rendering took since the last call.
    float getCPULoad();
    bool connected() const { return false; }
    bool playing() const { return false; }
    bool recording() const { return false; }

    // Sees every block after it is rendered; null for none. Main thread,
    // while the output is stopped or before it starts.
    void setOutputTap(OutputTap* tap) { tap_.store(tap, std::memory_order_release); }

    // --- Render thread ---
    TONVARO_RT void render(const audio::AudioBlock& block) override;

private:
    void fallBackToNoDevice(const std::string& why);
    void publishOutputLatency();

    std::unique_ptr<AppEngine> engine_;
    std::unique_ptr<link::LinkSession> link_;
    std::unique_ptr<LinkTimingRecord> linkTiming_;
    std::unique_ptr<audio::AudioOutput> output_;
    audio::Backend backend_ = audio::Backend::None;
    audio::OutputRequest request_;
    std::string status_;
    std::string failure_;
    double sampleRate_ = kDefaultRate;
    double audioBufferFrames_ = kDefaultBufferFrames;
    std::atomic<OutputTap*> tap_{nullptr};
    uint32_t publishedLatencyFrames_ = 0;
    std::atomic<bool> backgroundTimeUp_{false};
    bool stoppedInBackground_ = false;
};

// The process's one engine while an audio host exists, else null.
AppEngine* sharedEngine();

}  // namespace tonvaro
