#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/render/StepCounting.h"

namespace tonvaro {

// The musical clock: where the music stands in beats for each span (the
// host's transport and tempo, or the engine's own), the placing of the master
// step and bar counters and of the part cursors, beat boundaries (beat light,
// click, count-in) and the pre-roll. The sequencer stages that move the
// counters within a stretch are in QBDSP_sequencer.cpp.

using namespace stepcounting;

namespace {

constexpr double kUnset = std::numeric_limits<double>::min();  // a block left this out-value alone
constexpr double kJumpThreshold = 0.125;                         // beats
constexpr double kJumpPreRoll = 0.0125;                          // beats before a host jump's target
constexpr double kStartPreRoll = 0.005;                          // beats before a host start
constexpr int32_t kClickSamples = 1200;

// The fraction of a beat position, in 0 ≤ x < 1 also before zero.
double phaseOf(double beats) {
    const double fraction = beats - std::trunc(beats);
    return fraction < 0 ? fraction + 1 : fraction;
}

bool clickEnabled(const QBDSP& e) {
    const int32_t metronome = e.globals.SMetronome;
    return metronome != 0 && (metronome > 3 || (e.playMode & kRecording) != 0);
}

double beatsPerFrame(const QBDSP& e) { return e.kSAMPLERATE > 0 ? e.currentTempo / (60.0 * e.kSAMPLERATE) : 0.0; }

// Only the edges of the host's moving flag act. A start, when the engine
// follows the host, places the clock just before the host's position,
// snapped back to its four-beat group when it lies in the group's first beat.
void followTransportEdges(QBDSP& e, uint32_t flags, double samplePosition) {
    const bool moving = (flags & kTransportMoving) != 0;
    const bool synced = e.globals.SIAAHostSync != 0;
    if (moving && e.auHostIsMoving == 0) {
        e.auHostIsMoving = 1;
        if ((e.playMode & kPlaying) != 0 || !synced) return;
        double beat = samplePosition * beatsPerFrame(e);
        const double intoGroup = std::fmod(beat, 4.0);
        if (beat >= 0 && intoGroup <= 1) beat -= intoGroup;
        e.setTimeline(beat - kStartPreRoll);
        e.syncCursors();
        e.playMode = e.playMode | kPlaying;
        e.postToPanel({PanelRequestKind::UpdateTransportButtons});
    } else if (!moving && e.auHostIsMoving == 1) {
        e.auHostIsMoving = 0;
        if ((e.playMode & kPlaying) != 0 && synced) e.stopPlay();
    }
}

}  // namespace

void QBDSP::updateStepTime() {
    kTIME = patternParams.beatCoeff * double(kSAMPLERATE) * 15.0 / currentTempo;
}

void QBDSP::getNewTimelineCursor(double& begin, double& end, uint32_t frames) {
    // The host's tempo applies first: a start converts the host's sample
    // position to beats with it, also when the host's first position ever
    // brings a tempo other than the pattern's. The host blocks are the unit
    // layer's own marked functions.
    double tempo = currentTempo, beat = kUnset;
    long toNextBeat = -1;
    const bool hostContext =
        _musicalContext && TONVARO_RT_TRUSTED(_musicalContext(&tempo, nullptr, nullptr, &beat, &toNextBeat, nullptr));
    if (hostContext) processTempoChange(tempo, true);

    uint32_t flags = 0;
    double samplePosition = kUnset, cycleStart = 0, cycleEnd = 0;
    bool cycling = false;
    // The host's answers hold at the first frame of its render call; a
    // stretch later in the call (cut at a note or a parameter change) stands
    // that many frames further on.
    const double intoCall = double(framesIntoRenderCall);
    if (_auTransportState &&
        TONVARO_RT_TRUSTED(_auTransportState(&flags, &samplePosition, &cycleStart, &cycleEnd))) {
        if (!std::isfinite(samplePosition)) samplePosition = kUnset;
        if (samplePosition != kUnset) samplePosition += intoCall;
        followTransportEdges(*this, flags, samplePosition);
        cycling = (flags & kTransportCycling) != 0;
    }

    bool followsHost = false;
    if (hostContext) {
        if (auHostIsMoving) {
            const bool onBeatZero = beat == 0 && toNextBeat == 0 && samplePosition != kUnset;
            begin = onBeatZero ? samplePosition * beatsPerFrame(*this) : beat + intoCall * beatsPerFrame(*this);
            end = begin + beatsPerFrame(*this) * frames;
            // A position that is not a number is not followed.
            followsHost = std::isfinite(begin) && std::isfinite(end);
        }
    }
    if (!followsHost) {
        begin = timelineBeatCursor;
        end = begin + beatsPerFrame(*this) * frames;
        if (!hostContext) processTempoChange(patternParams.tempo, false);
    }

    if (cycling && cycleEnd > cycleStart && (begin >= cycleEnd || end >= cycleEnd)) {
        begin -= cycleEnd - cycleStart;
        end -= cycleEnd - cycleStart;
    }
}

namespace {

// The host jumped: the clock and every counter and cursor are re-placed just
// before the host's position.
void placeAfterHostJump(QBDSP& e, double begin) {
    const pattern_parameters& pp = e.patternParams;
    e.timelineBeatCursor = begin - kJumpPreRoll;
    e.master_step_counter = std::fmod(e.timelineBeatCursor * double(pp.stepsPerBeat), double(pp.stepsPerBar));
    const double bar = std::trunc(e.timelineBeatCursor / double(std::max(1, pp.beatsPerBar)));
    e.master_page_counter = pageWithin(truncated(std::fmod(bar, double(barsOf(e)))), barsOf(e));
    e.syncCursors();
}

// A host start snapped back to its four-beat group holds when the host
// reports a beat within the group's first beat: a host may report its start
// a little past the bar line (its transport ran on before the plug-in first
// saw it rolling, by a period or more). Taken as a jump, that lead would
// place the clock past the downbeat and drop it.
bool hostIsInStartGroup(double clockStart, double hostBeat) {
    const double groupStart = clockStart + kStartPreRoll;
    const bool onGroupStart = std::abs(std::remainder(groupStart, 4.0)) < 1e-9;
    return onGroupStart && hostBeat >= groupStart && hostBeat - groupStart <= 1.0;
}

// The clock's lead over the span's first frame, in frames. Less than half a
// frame is rounding between the host's count and the clock's. A lead larger
// than a jump (a start the host reported late) keeps its steps spread over
// the span rather than piled on its first frame.
double leadFrames(const QBDSP& e, double leadBeats) {
    if (!(leadBeats > 0) || leadBeats > kJumpThreshold) return 0;
    const double frames = leadBeats * double(e.patternParams.stepsPerBeat) * e.kTIME;
    return frames >= 0.5 ? frames : 0;
}

// A beat boundary inside the span: the beat light, and while the transport
// runs the click (or the end of a count-in that nothing clicks) and the beat
// counter.
void passBeat(QBDSP& e) {
    pattern_parameters& pp = e.patternParams;
    e.beatWas = true;
    if (!e.transportRunning()) return;
    if (clickEnabled(e)) {
        // The click lands on the frame of the beat inside this span.
        const double framesToBeat =
            std::max(0.0, (1.0 - e.super_beatPhaseBegin) * double(pp.stepsPerBeat) * e.kTIME - e.spanLeadFrames);
        e.loadMetronomeBeat(int32_t(std::min(framesToBeat, double(kMaxFramesPerSpan))));
    } else if (pp.metronomePrecount > 0) {
        // A count-in that no click counts down would hold the sequencer forever.
        pp.metronomePrecount = 0;
    }
    ++e.beatCounter;
    e.advanceChainAndSong();
}

// Pre-roll: nothing is triggered in a span that ends before zero; the span
// that crosses zero starts every cursor so that step 0 sounds at zero.
void settlePreRoll(QBDSP& e, double end) {
    pattern_parameters& pp = e.patternParams;
    e.positiveBeat = false;
    if (pp.metronomePrecount > 0 || end < 0) return;
    if (e.timelineBeatCursor < 0) {
        if (!e.transportRunning()) return;
        const double step = e.timelineBeatCursor * double(pp.stepsPerBeat);
        for (int p = 0; p < kParts; ++p) {
            one_part_param& part = e.partRecord(p);
            part.cursor = step;
            part.cursor_page = 0;
            part.condition = 0;
        }
        e.master_step_counter = step;
        e.master_page_counter = 0;
        pp.pass = 0;
    }
    e.positiveBeat = true;
}

}  // namespace

void QBDSP::advanceSpanClock(uint32_t frames) {
    const bool runningBefore = (playMode & kPlaying) != 0;
    double begin = 0, end = 0;
    getNewTimelineCursor(begin, end, frames);
    updateStepTime();
    // A start held on its group runs the clock from its pre-roll to the
    // host's span end: the group's first steps sound early, not never.
    const bool startHeld = !runningBefore && (playMode & kPlaying) != 0 && hostIsInStartGroup(timelineBeatCursor, begin);
    if (!startHeld && std::abs(begin - timelineBeatCursor) > kJumpThreshold) {
        placeAfterHostJump(*this, begin);
    } else if (begin < timelineBeatCursor) {
        // Small host gaps and steps back are absorbed: the clock never moves back.
        begin = timelineBeatCursor;
        end = std::max(end, begin);
    }
    kCursorIncrementBeats = end - timelineBeatCursor;
    kCursorIncrementSteps = kCursorIncrementBeats * double(patternParams.stepsPerBeat);
    spanLeadFrames = leadFrames(*this, begin - timelineBeatCursor);

    super_beatPhaseBegin = phaseOf(timelineBeatCursor);
    super_beatPhaseEnd = phaseOf(end);
    if (super_beatPhaseEnd < super_beatPhaseBegin) passBeat(*this);
    settlePreRoll(*this, end);
}

void QBDSP::setTimeline(double beat) {
    if (!std::isfinite(beat)) return;
    pattern_parameters& pp = patternParams;
    const auto stepsPerBar = double(pp.stepsPerBar);
    const auto bars = double(barsOf(*this));
    timelineBeatCursor = timelineBeatCursorLocal = beat;
    const double steps = double(pp.stepsPerBeat) * beat;
    const double wholeSteps = std::trunc(std::abs(steps));
    const double barCount = std::trunc(wholeSteps / stepsPerBar);
    pp.pass = 0;
    if (beat >= 0) {
        master_page_counter = uint64_t(std::fmod(barCount, bars));
        master_step_counter = signedFraction(steps) + std::fmod(wholeSteps, stepsPerBar);
    } else {
        // Counted back from the end of the pattern.
        master_page_counter = uint64_t(bars - 1 - std::fmod(barCount, bars));
        master_step_counter = signedFraction(steps) + stepsPerBar - 1 - std::fmod(wholeSteps, stepsPerBar);
    }
    patternRepeats = 0;
    const int32_t beatsPerBar = std::max(1, pp.beatsPerBar);
    beatCounter = std::min(int32_t((int64_t(master_step_counter) & 15) / pp.stepsPerBeat), beatsPerBar - 1);
    if (beat < 0 && beatCounter >= 0) beatCounter -= (beatCounter / beatsPerBar + 1) * beatsPerBar;
}

void QBDSP::syncCursors() {
    const int64_t step = truncated(master_step_counter) & 15;
    const double fraction = signedFraction(master_step_counter);
    const int64_t bars = barsOf(*this);
    const auto page = int64_t(master_page_counter % uint64_t(bars));
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = partRecord(p);
        // A part shorter than the bar runs on into its following pages; it is
        // placed on its own steps, however short it is.
        const int64_t stepsPerPage = stepsPerPageOf(part);
        const int64_t pagesOn = step / stepsPerPage;
        part.cursor = fraction + double(step - pagesOn * stepsPerPage);
        part.cursor_page = pageWithin(page + pagesOn, bars);
    }
}

void QBDSP::stopPlay() {
    playMode = 0;
    for (int p = 0; p < kParts; ++p) allNotesOff(p);
    postToPanel({PanelRequestKind::UpdateTransportButtons});
}

void QBDSP::loadMetronomeBeat(int32_t frameOffset) {
    if (!clickEnabled(*this)) return;
    pattern_parameters& pp = patternParams;
    pp.metronomeOffset = frameOffset;
    pp.metronomeSampleCount = kClickSamples;
    pp.metronomeOctave = 0;
    int64_t count = pp.metronomePrecount - 1;
    if (count >= 0) {
        pp.metronomePrecount = int32_t(count);
    } else {
        count = truncated(timelineBeatCursor + kCursorIncrementBeats);  // the beat being entered
    }
    if (count % std::max(1, pp.beatsPerBar) == 0) pp.metronomeOctave = 1;
}

}  // namespace tonvaro
