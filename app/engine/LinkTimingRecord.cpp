#include "app/engine/LinkTimingRecord.h"

#include "platform/ring/TryLockGuard.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

LinkTimingRecord::LinkTimingRecord(link::LinkSession& session, double rate)
    : link(session), sampleRate(rate), hostTicksPerSecond(hosttime::secondsToHostTime()) {}

void LinkTimingRecord::requestBeat(double beat) {
    std::lock_guard<std::mutex> lock(linkTimingLock);
    beatRequest_ = beat;
}

void LinkTimingRecord::requestTempo(double bpm) {
    std::lock_guard<std::mutex> lock(linkTimingLock);
    tempoRequest_ = bpm;
}

void LinkTimingRecord::setOutputLatency(uint64_t hostTicks) {
    std::lock_guard<std::mutex> lock(linkTimingLock);
    outputLatency_ = hostTicks;
}

uint64_t LinkTimingRecord::outputLatency() {
    std::lock_guard<std::mutex> lock(linkTimingLock);
    return outputLatency_;
}

bool LinkTimingRecord::tryTakeRequests(double& beat, double& tempo) {
    TryLockGuard lock(linkTimingLock);
    if (!lock.ownsLock()) return false;
    audioOutputLatency = outputLatency_;
    audioQuantum = quantum_;
    beat = beatRequest_;
    tempo = tempoRequest_;
    beatRequest_ = tempoRequest_ = kNoRequest;
    return true;
}

double LinkTimingRecord::takeRenderTempoRequest() {
    const double tempo = renderTempoRequest_;
    renderTempoRequest_ = kNoRequest;
    return tempo;
}

}  // namespace tonvaro
