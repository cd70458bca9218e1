#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/rt.h"

namespace tonvaro::ui {
class MainThreadQueue;
}

namespace tonvaro::link {

// A tempo, beat and phase session shared with peers on the local network.
// Times are host ticks (nanoseconds of the monotonic clock). The session is
// off until enabled; while off (or alone) it is the app's own timeline.
//
// The audio thread captures the session state once per block, reads and
// changes it through `AudioState`, and commits it; neither call blocks.
// Peer, tempo and start/stop events arrive on the session's own threads and
// are handed to the main thread through the main-thread queue.
class LinkSession {
public:
    LinkSession(double bpm, ui::MainThreadQueue& mainThread);
    virtual ~LinkSession();
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    // --- Main thread ---
    void enable(bool on);
    bool isEnabled() const;
    std::size_t numPeers() const;
    // Enabled and with at least one peer: the session, not the app, leads.
    virtual bool isConnected() const;
    void enableStartStopSync(bool on);
    bool isStartStopSyncEnabled() const;
    // Called on the main thread (from its queue) after the event.
    void setPeersHandler(std::function<void(std::size_t peers)> handler);
    void setTempoHandler(std::function<void(double bpm)> handler);
    void setStartStopHandler(std::function<void(bool playing)> handler);

    // The session's tempo and beat seen from outside the audio thread.
    double tempo() const;
    double beatAtTime(uint64_t hostTime, double quantum) const;
    // Changes the session tempo from outside the audio thread at `hostTime`,
    // as a peer's change reaches the session.
    void setTempoFromOutside(double bpm, uint64_t hostTime);
    // Starts or stops the session transport from outside the audio thread.
    void setPlayingFromOutside(bool playing, uint64_t hostTime);

    // --- Audio thread ---
    class AudioState {
    public:
        TONVARO_RT double tempo() const;
        TONVARO_RT void setTempo(double bpm, uint64_t hostTime);
        TONVARO_RT double beatAtTime(uint64_t hostTime, double quantum) const;
        TONVARO_RT double phaseAtTime(uint64_t hostTime, double quantum) const;
        TONVARO_RT uint64_t timeAtBeat(double beat, double quantum) const;
        // Maps the beat to the time, quantised to the session's phase when
        // peers are present (never forced).
        TONVARO_RT void requestBeatAtTime(double beat, uint64_t hostTime, double quantum);
        // Maps the beat to the moment the session transport started.
        TONVARO_RT void requestBeatAtStartPlayingTime(double beat, double quantum);
        TONVARO_RT bool isPlaying() const;

    private:
        friend class LinkSession;
        explicit AudioState(LinkSession& session) : session_(session) {}
        LinkSession& session_;
    };
    // Takes a snapshot of the session state for this block.
    TONVARO_RT AudioState& captureAudioState();
    // Publishes the changes made to the snapshot since the capture.
    TONVARO_RT void commitAudioState();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    AudioState audioState_{*this};
};

}  // namespace tonvaro::link
