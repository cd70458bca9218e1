/*
 * Connects the engine to an audio output and keeps both on one sample rate. The main thread opens,
 * starts and closes outputs; the output then calls render on its own thread, which passes blocks
 * to the engine and the tap. A failed start or a lost device ends in fallBackToNoDevice, so
 * rendering goes on without hardware. The render thread asks for a background stop through an
 * atomic flag, which poll acts on. Rate and latency are set between opening and starting an
 * output.
 */
#include "app/audio/TAVAudio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/engine/AppEngine.h"
#include "engine/render/ExportHandOver.h"
#include "platform/time/HostTime.h"
#include "platform/ui/MainThreadQueue.h"

namespace tonvaro {

namespace {

// The most frames one render callback runs the engine for.
constexpr uint32_t kMaxRenderFrames = 4100;
constexpr double kLargestOfflineBlock = 1024;

// Setting 4 depends on the rate: 1024 frames at 48000 Hz, but 512 at 32000 Hz.
double framesForSetting(int setting, double rate) {
    switch (setting) {
        case 1: return 128;
        case 2: return 256;
        case 3: return 512;
        case 4: return rate == 32000 ? 512 : 1024;
        default: return TAVAudio::kDefaultBufferFrames;
    }
}

// 480 frames at 48000 Hz are 0.01 s, so a hundredth of kTicksPerSecond; a rate of zero gives 0
// instead of a division by zero.
uint64_t ticksForFrames(uint32_t frames, double rate) {
    return rate > 0 ? uint64_t(std::llround(double(frames) / rate * hosttime::kTicksPerSecond)) : 0;
}

std::atomic<TAVAudio*> sharedInstance{nullptr};

}  // namespace

TAVAudio* TAVAudio::sharedAudio() { return sharedInstance.load(std::memory_order_acquire); }

AppEngine* sharedEngine() {
    TAVAudio* host = TAVAudio::sharedAudio();
    return host ? &host->engine() : nullptr;
}

TAVAudio::TAVAudio(ui::MainThreadQueue& mainThread, double sampleRate) : sampleRate_(sampleRate) {
    link_ = std::make_unique<link::LinkSession>(kStartTempo, mainThread);
    linkTiming_ = std::make_unique<LinkTimingRecord>(*link_, sampleRate_);
    // Set after the timing record exists, because the handler writes to it.
    link_->setPeersHandler([this](std::size_t) { linkTiming_->linkConnected = link_->isConnected(); });
    engine_ = QBDSP::create<AppEngine>();
    engine_->linkTiming = linkTiming_.get();
    engine_->init(2, sampleRate_);
    computeMidiLatency();
    TAVAudio* none = nullptr;
    // Registered last, so whoever finds the host finds it fully built. A host already registered
    // stays in place.
    sharedInstance.compare_exchange_strong(none, this, std::memory_order_acq_rel);
}

TAVAudio::~TAVAudio() {
    stopAudio();
    // Members are destroyed in reverse order, so the timing record goes before the engine, which
    // must not keep a pointer to it.
    engine_->linkTiming = nullptr;
    TAVAudio* self = this;
    // Clears the shared pointer only if it names this host; destroying another one leaves the
    // registered host reachable.
    sharedInstance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

audio::Backend TAVAudio::pickBackend(std::vector<std::string>* passedOver) {
    if (audio::jackServerRunning()) return audio::Backend::Jack;
    if (passedOver) passedOver->push_back("jack: no JACK server answers");
    auto alsa = audio::makeAudioOutput(audio::Backend::Alsa);
    audio::OutputRequest probe;
    std::string error;
    if (alsa->open(probe, &error)) return audio::Backend::Alsa;
    if (passedOver) passedOver->push_back("alsa: " + error);
    return audio::Backend::None;
}

bool TAVAudio::startAudio(audio::Backend backend, const audio::OutputRequest& request) {
    stopAudio();
    // Kept even when the start fails. resumeAudio passes request_ itself, which makes this a
    // harmless self-assignment.
    request_ = request;
    output_ = audio::makeAudioOutput(backend);
    std::string error;
    if (!output_->open(request, &error)) {
        fallBackToNoDevice("no audio through " + std::string(audio::backendName(backend)) + ": " + error);
        return false;
    }
    // The device may grant another rate than requested. The engine is initialised again here,
    // while no output is rendering, and before the latency is converted to ticks with the new
    // rate.
    setSampleRate(output_->sampleRate());
    // An open device already knows its latency (JACK's ports are connected
    // by then): the timeline starts from it, not from a value that changes
    // under it a moment later.
    publishOutputLatency();
    if (!output_->start(*this, &error)) {
        fallBackToNoDevice("no audio through " + std::string(audio::backendName(backend)) + ": " + error);
        return false;
    }
    backend_ = backend;
    failure_.clear();
    // Offline renders run in blocks of the device's period, held to 1024.
    audioBufferFrames_ = std::clamp<double>(output_->periodFrames(), 1, kLargestOfflineBlock);
    computeMidiLatency();
    status_ = "audio through " + std::string(audio::backendName(backend)) + " (" + output_->deviceName() + "), " +
              std::to_string(int(sampleRate_)) + " Hz, " + std::to_string(output_->periodFrames()) +
              " frames per period";
    return true;
}

void TAVAudio::fallBackToNoDevice(const std::string& why) {
    if (output_) output_->close();
    output_ = audio::makeAudioOutput(audio::Backend::None);
    backend_ = audio::Backend::None;
    audio::OutputRequest request = request_;
    // Asks for the rate the engine already runs at, so it needs no new init; request_ itself stays
    // as the caller gave it.
    request.sampleRate = sampleRate_;
    output_->open(request, nullptr);
    publishOutputLatency();
    output_->start(*this, nullptr);
    computeMidiLatency();
    failure_ = why;
    status_ = why + "; Tonvaro goes on without audio";
}

// Leaves backend_ and request_ alone, since resumeAudio starts from them.
void TAVAudio::stopAudio() {
    if (output_) output_->close();
    output_.reset();
}

bool TAVAudio::isAudioRunning() const { return output_ && output_->isRunning(); }

// Link places its beats by when they are heard: the output's latency as the
// device last reported it.
void TAVAudio::publishOutputLatency() {
    publishedLatencyFrames_ = output_ ? output_->outputLatencyFrames() : 0;
    linkTiming_->setOutputLatency(ticksForFrames(publishedLatencyFrames_, sampleRate_));
}

bool TAVAudio::poll() {
    // JACK recomputes the latency when its graph changes.
    if (output_ && output_->outputLatencyFrames() != publishedLatencyFrames_) publishOutputLatency();
    // The exchange clears the flag in either case, so a timeout raised just before the app came
    // back is dropped and cannot stop the output later.
    if (backgroundTimeUp_.exchange(false, std::memory_order_acq_rel) && !engine_->backgroundTimer.inForeground()) {
        stopAudio();
        stoppedInBackground_ = true;
        status_ = "the output rests: the background timer ran out";
        return true;
    }
    if (!output_ || !output_->deviceLost()) return false;
    fallBackToNoDevice("the audio device was lost (" + output_->lostReason() + ")");
    return true;
}

void TAVAudio::setBufferSize(int setting) {
    audioBufferFrames_ = framesForSetting(setting, sampleRate_);
    if (output_ && backend_ != audio::Backend::Jack) {
        audio::OutputRequest request = request_;
        request.periodFrames = uint32_t(audioBufferFrames_);
        // A successful start replaces audioBufferFrames_ with the period the device granted, held
        // to 1024.
        startAudio(backend_, request);
    }
    computeMidiLatency();
}

void TAVAudio::setSampleRate(double rate) {
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(rate > 0) || rate == sampleRate_) return;
    sampleRate_ = rate;
    linkTiming_->sampleRate = rate;
    engine_->init(2, rate);
}

void TAVAudio::changeSampleRate(double rate) {
    if (!(rate > 0) || rate == sampleRate_) return;
    if (!output_) {
        setSampleRate(rate);
        return;
    }
    audio::OutputRequest request = request_;
    request.sampleRate = rate;
    request.periodFrames = uint32_t(audioBufferFrames_);
    // startAudio adopts the rate the device reports, which need not be the one asked for.
    startAudio(backend_, request);
}

// With the engine at the same rate, 128 frames at 48000 Hz give 118 / 128 + 2 = 2.92 periods of
// 2.67 ms, about 7.8 ms. Periods shorter than 118 frames reach the limit of 3.
void TAVAudio::computeMidiLatency() {
    const double period = output_ && output_->periodFrames() > 0 ? output_->periodFrames() : audioBufferFrames_;
    const double a = period / sampleRate_;
    const double n = std::min(118.0 / (double(engine_->kSAMPLERATE) * a) + 2.0, 3.0);
    engine_->kMIDILATENCY = float(n * a);
}

float TAVAudio::getCPULoad() { return output_ ? output_->takeCpuLoad() : 0.0f; }

void TAVAudio::render(const audio::AudioBlock& block) {
    const uint32_t frames = std::min(block.frames, kMaxRenderFrames);
    float* left = block.channels[0];
    float* right = block.channels[1];
    // endLiveBlock is called only when beginLiveBlock returned true, so keep the pair within the
    // same branch.
    if (!exporthandover::beginLiveBlock()) {
        // An offline export owns the engine meanwhile.
        std::fill(left, left + block.frames, 0.0f);
        std::fill(right, right + block.frames, 0.0f);
    } else {
        engine_->renderAppBlock(frames, block.hostTime);
        const Stereo32* bus = engine_->outputBus[0];
        for (uint32_t i = 0; i < frames; ++i) {
            left[i] = bus[i].left;
            right[i] = bus[i].right;
        }
        exporthandover::endLiveBlock();
    }
    // The tap runs after both branches, so it also receives the silence played during an export.
    if (OutputTap* tap = tap_.load(std::memory_order_acquire)) tap->played(block);
    // Only raises a flag: closing the output is left to poll on the main thread.
    if (engine_->backgroundTimer.rendered(block.frames, engine_->kSAMPLERATE, engine_->globals.SBackgroundTimer))
        backgroundTimeUp_.store(true, std::memory_order_release);
}

void TAVAudio::setInForeground(bool foreground) {
    engine_->backgroundTimer.setInForeground(foreground);
    // The exchange resets the mark, so one background stop leads to one resume; without the mark,
    // coming back starts nothing.
    if (foreground && std::exchange(stoppedInBackground_, false)) resumeAudio();
}

}  // namespace tonvaro
