#include "platform/link/LinkSession.h"

#include <ableton/Link.hpp>

#include <chrono>
#include <mutex>
#include <optional>

#include "platform/time/HostTime.h"
#include "platform/ui/MainThreadQueue.h"

namespace tonvaro::link {

namespace {

// Link runs on the same monotonic clock as the host time, in microseconds.
using Clock = ableton::platforms::linux::ClockMonotonic;
using Link = ableton::BasicLink<Clock>;

std::chrono::microseconds micros(uint64_t hostTime) {
    return std::chrono::microseconds(int64_t((hostTime + 500) / 1000));
}

uint64_t hostTicks(std::chrono::microseconds time) { return time.count() > 0 ? uint64_t(time.count()) * 1000 : 0; }

// The handlers live apart from the session so that a task still waiting in
// the main-thread queue never reaches a destroyed session.
struct Handlers {
    std::mutex mutex;
    std::function<void(std::size_t)> peers;
    std::function<void(double)> tempo;
    std::function<void(bool)> startStop;
};

}  // namespace

struct LinkSession::Impl {
    Impl(double bpm, ui::MainThreadQueue& queue) : mainThread(queue), link(bpm) {}
    // Declared before the session, so that they outlive its threads.
    ui::MainThreadQueue& mainThread;
    std::shared_ptr<Handlers> handlers = std::make_shared<Handlers>();
    Link link;
    std::optional<Link::SessionState> audio;

    // Posts a call of one handler with the event's value to the main thread.
    template <typename Value, typename Member>
    void post(Member member, Value value) {
        mainThread.post([weak = std::weak_ptr<Handlers>(handlers), member, value] {
            auto h = weak.lock();
            if (!h) return;
            std::unique_lock<std::mutex> lock(h->mutex);
            auto handler = (*h).*member;
            lock.unlock();
            if (handler) handler(value);
        });
    }
};

LinkSession::LinkSession(double bpm, ui::MainThreadQueue& mainThread)
    : impl_(std::make_unique<Impl>(bpm, mainThread)) {
    Impl* impl = impl_.get();
    impl->link.setNumPeersCallback([impl](std::size_t peers) { impl->post(&Handlers::peers, peers); });
    impl->link.setTempoCallback([impl](double bpm) { impl->post(&Handlers::tempo, bpm); });
    impl->link.setStartStopCallback([impl](bool playing) { impl->post(&Handlers::startStop, playing); });
    impl->audio.emplace(impl->link.captureAppSessionState());
}

LinkSession::~LinkSession() {
    impl_->link.enable(false);
}

void LinkSession::enable(bool on) { impl_->link.enable(on); }
bool LinkSession::isEnabled() const { return impl_->link.isEnabled(); }
std::size_t LinkSession::numPeers() const { return impl_->link.numPeers(); }
bool LinkSession::isConnected() const { return isEnabled() && numPeers() > 0; }
void LinkSession::enableStartStopSync(bool on) { impl_->link.enableStartStopSync(on); }
bool LinkSession::isStartStopSyncEnabled() const { return impl_->link.isStartStopSyncEnabled(); }

void LinkSession::setPeersHandler(std::function<void(std::size_t)> handler) {
    std::lock_guard<std::mutex> lock(impl_->handlers->mutex);
    impl_->handlers->peers = std::move(handler);
}

void LinkSession::setTempoHandler(std::function<void(double)> handler) {
    std::lock_guard<std::mutex> lock(impl_->handlers->mutex);
    impl_->handlers->tempo = std::move(handler);
}

void LinkSession::setStartStopHandler(std::function<void(bool)> handler) {
    std::lock_guard<std::mutex> lock(impl_->handlers->mutex);
    impl_->handlers->startStop = std::move(handler);
}

double LinkSession::tempo() const { return impl_->link.captureAppSessionState().tempo(); }

double LinkSession::beatAtTime(uint64_t hostTime, double quantum) const {
    return impl_->link.captureAppSessionState().beatAtTime(micros(hostTime), quantum);
}

void LinkSession::setTempoFromOutside(double bpm, uint64_t hostTime) {
    auto state = impl_->link.captureAppSessionState();
    state.setTempo(bpm, micros(hostTime));
    impl_->link.commitAppSessionState(state);
}

void LinkSession::setPlayingFromOutside(bool playing, uint64_t hostTime) {
    auto state = impl_->link.captureAppSessionState();
    state.setIsPlaying(playing, micros(hostTime));
    impl_->link.commitAppSessionState(state);
}

// Link's audio-thread pair is made for the audio callback: it neither waits
// nor allocates (the session reads the monotonic clock only).
LinkSession::AudioState& LinkSession::captureAudioState() {
    impl_->audio = TONVARO_RT_TRUSTED(impl_->link.captureAudioSessionState());
    return audioState_;
}

void LinkSession::commitAudioState() { TONVARO_RT_TRUSTED(impl_->link.commitAudioSessionState(*impl_->audio)); }

double LinkSession::AudioState::tempo() const { return session_.impl_->audio->tempo(); }

void LinkSession::AudioState::setTempo(double bpm, uint64_t hostTime) {
    session_.impl_->audio->setTempo(bpm, micros(hostTime));
}

double LinkSession::AudioState::beatAtTime(uint64_t hostTime, double quantum) const {
    return session_.impl_->audio->beatAtTime(micros(hostTime), quantum);
}

double LinkSession::AudioState::phaseAtTime(uint64_t hostTime, double quantum) const {
    return session_.impl_->audio->phaseAtTime(micros(hostTime), quantum);
}

uint64_t LinkSession::AudioState::timeAtBeat(double beat, double quantum) const {
    return hostTicks(session_.impl_->audio->timeAtBeat(beat, quantum));
}

void LinkSession::AudioState::requestBeatAtTime(double beat, uint64_t hostTime, double quantum) {
    session_.impl_->audio->requestBeatAtTime(beat, micros(hostTime), quantum);
}

void LinkSession::AudioState::requestBeatAtStartPlayingTime(double beat, double quantum) {
    session_.impl_->audio->requestBeatAtStartPlayingTime(beat, quantum);
}

bool LinkSession::AudioState::isPlaying() const { return session_.impl_->audio->isPlaying(); }

}  // namespace tonvaro::link
