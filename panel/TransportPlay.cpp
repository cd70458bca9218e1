/*
 * Carries out the PLAY button by choosing between start, pause and resume from the play mode bits.
 * Starting works out the bar, the count-in and the beat, tells the panel the beat and then hands
 * both bar and beat to the sequencer. The recording bit passes through all three paths and decides
 * whether undo is recorded and a count-in is kept.
 */
#include "panel/TransportPlay.h"

#include <algorithm>

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/render/QBARP.h"
#include "engine/store/UndoMan.h"

namespace tonvaro {

namespace {

// The clock starts just before the bar line, so that its first step sounds.
constexpr double kStartLead = 0.004;

bool recording(const QBDSP& e) { return (e.playMode & kRecording) != 0; }

void recordUndoForAllParts(QBDSP& e) {
    if (recording(e) && e.undoMan) e.undoMan->addUndoAllParts();
}

// Song and loop positions count from 1, the result from 0: LoopStart 3 gives bar 2. A loop with
// only its end set starts at bar 0.
int32_t startBar(const QBDSP& e) {
    if (e.globals.SSongMode != 0) return e.songPatternStartingBar - 1;
    if (e.LoopEnd != 0 || e.LoopStart != 0) return e.LoopStart > 0 ? e.LoopStart - 1 : 0;
    return 0;
}

// The clock starts the count-in's beats before the bar (its last beat is
// the bar's own first click), and the bars played count back over it.
void start(QBDSP& e, TransportPlayPanel& panel) {
    // Leaves the recording bit alone, since the undo and count-in decisions below read it.
    e.playMode = e.playMode & ~(kPlaying | kPaused);
    recordUndoForAllParts(e);
    const int32_t bar = startBar(e);
    const int32_t countIn = recording(e) && panel.countsIn() ? countInLength(e) : 0;
    e.patternParams.metronomePrecount = countIn;
    const int32_t beatsPerBar = std::max(1, int32_t(e.patternParams.beatsPerBar));
    // In 4 beats per bar, a one-bar count-in has length 5: from bar 0 the beat is -4.004 and the
    // bar passed on is 0 - 5 / 4 = -1. A two-bar count-in has length 9 and gives -8.004 and -2.
    const double beat = double(bar) * double(beatsPerBar) - kStartLead - (countIn > 0 ? countIn - 1 : 0);
    panel.requestBeat(beat);
    e.safeStartSequencer(bar - countIn / beatsPerBar, beat);
    if (e.Arpeggiator && e.Arpeggiator->isRunning()) e.Arpeggiator->sync();
    panel.updateTransportButtons();
    panel.lightPlay();
}

void pause(QBDSP& e, TransportPlayPanel& panel) {
    e.playMode = e.playMode | kPaused;
    panel.updateTransportButtons();
    panel.removeLatch();
    e.safeResetMetronome();
    // Pausing during a count-in presses RECORD, so the transport does not stay paused with a
    // half-counted recording.
    if (e.patternParams.metronomePrecount > 0 && recording(e)) panel.pressRecord();
}

void resume(QBDSP& e, TransportPlayPanel& panel) {
    recordUndoForAllParts(e);
    e.safeResetMetronome();
    if (!recording(e)) e.patternParams.metronomePrecount = 0;
    // Rebuilds the beat from the counters: step 6 at 4 steps per beat on page 2 of 4-beat bars is
    // 1.5 + 8 = 9.5. The lower bound of 1 avoids dividing by 0.
    const double steps = double(e.master_step_counter) / double(std::max<int64_t>(1, e.patternParams.stepsPerBeat));
    panel.requestBeat(steps + double(e.master_page_counter) * double(e.patternParams.beatsPerBar));
    e.playMode = e.playMode & ~kPaused;
    panel.updateTransportButtons();
}

}  // namespace

void pressPlay(QBDSP& e, bool shiftHeld, TransportPlayPanel& panel) {
    if (shiftHeld && !recording(e)) {
        // Clearing the mode makes the test below take the start path even when the transport was
        // playing. The mode is therefore read only after this block.
        e.playMode = 0;
        if (e.goToPattern != e.patternNumber) e.safeSwitchPattern();
    }
    const int32_t mode = e.playMode;
    // An armed recording has neither the playing nor the paused bit, so PLAY starts it like a
    // stopped transport.
    if ((mode & (kPlaying | kPaused)) == 0 || ((mode & kPaused) != 0 && panel.restartsWhenPaused()))
        start(e, panel);
    else if ((mode & kPaused) == 0)
        pause(e, panel);
    else
        resume(e, panel);
}

int32_t countInLength(const QBDSP& e) {
    const int32_t beatsPerBar = e.patternParams.beatsPerBar;
    switch (e.globals.SMetronome) {
        // With 4 beats per bar this gives 9, and the one-bar setting 5; start() subtracts the
        // extra one again.
        case 3: return 2 * beatsPerBar + 1;
        case 2: return beatsPerBar + 1;
        default: return 0;
    }
}

std::optional<TransportLights> transportLightsFor(int32_t playMode) {
    // Matches whole mode values, not single bits, so any other combination gives no lights.
    switch (playMode) {
        case 0: return TransportLights{0, 0, false};
        case kPlaying: return TransportLights{0, 2, false};
        case kPlaying | kPaused: return TransportLights{0, 0, true};
        case kRecording: return TransportLights{3, 0, true};
        case kRecordingWhilePlaying: return TransportLights{3, 2, false};
        case kRecordingWhilePlaying | kPaused: return TransportLights{3, 0, true};
        default: return std::nullopt;
    }
}

}  // namespace tonvaro
