#pragma once

#include <cstdint>
#include <limits>
#include <mutex>

#include "platform/Relaxed.h"
#include "platform/rt.h"

namespace tonvaro {

namespace link {
class LinkSession;
}

// The app's Link timing: the session, and the requests that other threads
// hand to the render thread, which applies them to the session state at its
// next block. Every writer of the request block holds `linkTimingLock`; the
// render thread only tries it, once per block, and when it is busy leaves the
// requests pending for the next block.
class LinkTimingRecord {
public:
    // The smallest normal double: no request pending.
    static constexpr double kNoRequest = std::numeric_limits<double>::min();
    static constexpr double kQuantum = 4.0;

    LinkTimingRecord(link::LinkSession& session, double sampleRate);

    link::LinkSession& link;
    Relaxed<double> sampleRate;
    const double hostTicksPerSecond;
    // Enabled with at least one peer, as the main thread last saw it (the
    // render thread reads it without asking the session).
    Relaxed<bool> linkConnected{false};

    // --- Writers on any thread but the render thread (they wait for the lock) ---
    void requestBeat(double beat);
    void requestTempo(double bpm);
    void setOutputLatency(uint64_t hostTicks);
    uint64_t outputLatency();

    // --- The render thread ---
    // A tempo set by a parameter change carried out on the render thread; it
    // needs no lock, as only the render thread reads it.
    TONVARO_RT void requestTempoFromRenderThread(double bpm) { renderTempoRequest_ = bpm; }
    // Tries the lock once: when taken, refreshes the audio copies and takes
    // (and clears) the pending requests; false when the lock was busy.
    TONVARO_RT bool tryTakeRequests(double& beat, double& tempo);
    // The render thread's own tempo request, taken once.
    TONVARO_RT double takeRenderTempoRequest();
    uint64_t audioOutputLatency = 0;
    double audioQuantum = kQuantum;
    bool linkWasPlaying = false;

    std::mutex linkTimingLock;

private:
    // The request block (under linkTimingLock).
    uint64_t outputLatency_ = 0;
    double beatRequest_ = kNoRequest;
    double tempoRequest_ = kNoRequest;
    double quantum_ = kQuantum;
    double renderTempoRequest_ = kNoRequest;
};

}  // namespace tonvaro
