// The app's timeline: where each block begins and ends in beats, from an
// offline export's own tempo, from MIDI clock, or from the Link session state,
// which carries the app's own tempo while Link is off or alone.
#include <algorithm>
#include <cmath>

#include "app/engine/AppEngine.h"
#include "app/engine/LinkTimingRecord.h"
#include "app/engine/RenderThreadMark.h"
#include "platform/link/LinkSession.h"

namespace tonvaro {

void AppEngine::renderAppBlock(uint32_t frames, std::optional<uint64_t> hostTime, uint32_t outputOffset,
                               bool toOutput) {
    AppRenderBlockScope rendering;
    currentSampleTime = 0;
    std::optional<int64_t> time;
    if (hostTime) time = int64_t(*hostTime);
    // Queued notes and controllers are carried out before the block's first
    // stretch starts: they are placed and echoed from this block's start,
    // not the previous one's.
    currentHostTime = hostTime.value_or(0);
    renderBlock(frames, outputOffset, toOutput, time);
}

bool AppEngine::linkConnected() const { return linkTiming && linkTiming->linkConnected; }

bool AppEngine::outsideTempoLeads() const {
    return linkConnected() || midiClockDetected.load(std::memory_order_relaxed);
}

void AppEngine::getNewTimelineCursor(double& begin, double& end, uint32_t frames) {
    if (exportingAudio != 0 || !linkTiming) {
        // An export (or an engine without a session) runs at its own tempo.
        begin = timelineBeatCursor;
        end = begin + currentTempo * (double(k1_SAMPLERATE) * frames) / 60.0;
        processTempoChange(currentTempo, false);
        return;
    }
    if (midiClockDetected.load(std::memory_order_relaxed)) {
        midiClockTimeline(begin, end, frames);
        return;
    }
    linkTimeline(begin, end, frames);
}

void AppEngine::midiClockTimeline(double& begin, double& end, uint32_t frames) {
    const MidiClockFollower::Position clock = midiClock.position();
    const double blockTicks = std::round(secondsToHostTime * (double(k1_SAMPLERATE) * frames));
    // Signed: a clock stamped after the block's end gives a negative distance,
    // which the "never backwards" rule below absorbs.
    const double d = double(currentSampleTime) + blockTicks - double(clock.time);
    end = clock.beat + (d / secondsToHostTime - globals.SMidiClockInLatency) * clock.tempo / 60.0;
    end = std::max(end, super_previous_beatEnd);
    super_previous_beatEnd = end;
    begin = timelineBeatCursor;
    processTempoChange(std::round(double(clock.tempo)), false);
}

void AppEngine::linkTimeline(double& begin, double& end, uint32_t frames) {
    LinkTimingRecord& record = *linkTiming;
    link::LinkSession::AudioState& state = record.link.captureAudioState();
    double beatRequest = LinkTimingRecord::kNoRequest, tempoRequest = LinkTimingRecord::kNoRequest;
    const uint64_t previousLatency = record.audioOutputLatency;
    // A busy lock leaves the requests for the next block.
    record.tryTakeRequests(beatRequest, tempoRequest);
    // A tempo set on this thread during this block is the newest.
    const double ownTempo = record.takeRenderTempoRequest();
    if (ownTempo != LinkTimingRecord::kNoRequest) tempoRequest = ownTempo;

    const uint64_t t = uint64_t(currentSampleTime) + record.audioOutputLatency;
    const double quantum = record.audioQuantum;
    // A new output latency moves the moment this block is heard. With peers
    // the beats follow it, to stay heard together with theirs; alone the
    // timeline is the app's own, and the beat that was due now stays due now
    // instead of the output skipping by the latency's difference.
    if (record.audioOutputLatency != previousLatency && !linkConnected())
        state.requestBeatAtTime(state.beatAtTime(uint64_t(currentSampleTime) + previousLatency, quantum), t, quantum);
    // A start of the session's transport by a peer realigns beat 0 with the
    // moment it started; the app's own transport does not follow it.
    const bool playing = state.isPlaying();
    if (!record.linkWasPlaying && playing) {
        state.requestBeatAtStartPlayingTime(0.0, quantum);
        record.linkWasPlaying = true;
    } else if (record.linkWasPlaying && !playing) {
        record.linkWasPlaying = false;
    }
    if (beatRequest != LinkTimingRecord::kNoRequest) state.requestBeatAtTime(beatRequest, t, quantum);
    if (tempoRequest != LinkTimingRecord::kNoRequest) state.setTempo(tempoRequest, t);

    const double tempo = state.tempo();
    const auto blockTicks = uint64_t(std::llround(record.hostTicksPerSecond * double(k1_SAMPLERATE) * frames));
    begin = state.beatAtTime(t, quantum);
    end = state.beatAtTime(t + blockTicks, quantum);
    processTempoChange(tempo, true);
    record.link.commitAudioState();
}

}  // namespace tonvaro
