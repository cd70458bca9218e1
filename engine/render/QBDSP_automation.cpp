#include <algorithm>
#include <cmath>

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/RecordingAutomation.h"
#include "engine/render/QBATM.h"
#include "engine/render/StepCounting.h"

namespace tonvaro {

// The sequencer's automation stage, run while the transport plays: recording
// writes the held values into the step that begins in the stretch, then
// playback sets the automated parameters at the cursors. Each part's and the
// pattern's automation always take part; the song automation of the
// sounding bank only in song mode, where it alone records.

using namespace stepcounting;

namespace {

// Where an automation stands: the step reached in its bar (fraction kept),
// the bar, and the grid it runs on.
struct AutomationCursor {
    double step = 0;
    int64_t bar = 0;
    int32_t stepsPerBar = QBATM::kStepsPerBar;
    int32_t bars = 1;

    double position() const { return double(QBATM::kStepsPerBar * bar) + step; }

    // The track index of a whole step counted from the start of the bar,
    // running past the bar's last played step into the next bar and past
    // the last bar into bar 0.
    int32_t indexOf(int64_t wholeStep) const {
        wholeStep = std::max<int64_t>(wholeStep, 0);
        const int64_t onBar = (bar + wholeStep / stepsPerBar) % bars;
        return int32_t(QBATM::kStepsPerBar * onBar + wholeStep % stepsPerBar);
    }
};

int32_t stepsPerBarOf(const QBDSP& e) { return int32_t(std::clamp<int64_t>(e.patternParams.stepsPerBar, 1, 16)); }

AutomationCursor patternCursor(const QBDSP& e) {
    const auto bars = int32_t(barsOf(e));
    return {e.master_step_counter, int64_t(e.master_page_counter % uint64_t(bars)), stepsPerBarOf(e), bars};
}

AutomationCursor partCursor(const QBDSP& e, const one_part_param& part) {
    const auto bars = int32_t(barsOf(e));
    return {part.cursor, int64_t(part.cursor_page % uint64_t(bars)), int32_t(stepsPerPageOf(part)), bars};
}

// Song positions count their bars by beats from the position's start; the
// step within the bar is the master counter's. Bar and step make the track
// index, as recording writes it, whatever the steps per bar.
AutomationCursor songCursor(const QBDSP& e, const QBATM& song) {
    const int32_t bars = std::max(song.trackLength / QBATM::kStepsPerBar, 1);
    const double beatsPerBar = std::max(e.patternParams.beatsPerBar, 1);
    const int64_t bar = truncated(e.timelineBeatCursorLocal / beatsPerBar);
    return {e.master_step_counter, int64_t(pageWithin(bar, bars)), stepsPerBarOf(e), bars};
}

QBATM* songAutomation(QBDSP& e) { return e.globals.SSongMode != 0 ? e.AutomatorSM[e.PS & 1] : nullptr; }

bool hasTracks(const QBATM* automation) { return automation && automation->usedTrackCount() > 0; }

// Of the cursor's step and the one after it, the first whose start frame
// lies in this stretch gets the held values; none when neither does.
void recordAt(const QBDSP& e, QBATM* automation, const AutomationCursor& cursor) {
    if (!automation || automation->recorderCount <= 0) return;
    const int64_t whole = truncated(cursor.step);
    for (int64_t ahead = 0; ahead < 2; ++ahead) {
        const double startFrame = std::round(e.kTIME * (double(whole + ahead) - cursor.step));
        if (startFrame >= 0 && startFrame < double(e.EU_buffersize)) {
            automation->recordStep(cursor.indexOf(whole + ahead));
            return;
        }
    }
}

// Smooth automation follows the cursor. Stepped automation applies its
// value once per step, in the stretch that crosses into it (or that starts
// the pattern), and marks the stretch so that the part's glides run faster.
void playPart(const QBDSP& e, one_part_param& part) {
    if (!hasTracks(part.automator)) return;
    const AutomationCursor cursor = partCursor(e, part);
    if (part.autoType == 0) {
        part.automator->playAutomationAtCursor(cursor.position());
        return;
    }
    const double reached = part.cursor + e.kCursorIncrementSteps;
    const bool atStart = part.cursor > -1 && part.cursor <= 0;
    if (truncated(part.cursor) == truncated(reached) && !atStart) return;
    part.steppedChange = 1;
    part.automator->playAutomationAtCursor(cursor.indexOf(truncated(reached)));
}

}  // namespace

void QBDSP::recordAutomation() {
    if (playMode != kRecordingWhilePlaying || recordingAutomation == kNotRecordingAutomation) return;
    if (globals.SSongMode != 0) {
        QBATM* song = songAutomation(*this);
        if (song) recordAt(*this, song, songCursor(*this, *song));
        return;
    }
    recordAt(*this, Automator, patternCursor(*this));
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = partRecord(p);
        recordAt(*this, part.automator, partCursor(*this, part));
    }
}

void QBDSP::playAutomation() {
    if (hasTracks(Automator)) Automator->playAutomationAtCursor(patternCursor(*this).position());
    for (int p = 0; p < kParts; ++p) playPart(*this, partRecord(p));
    QBATM* song = songAutomation(*this);
    if (hasTracks(song)) song->playAutomationAtCursor(songCursor(*this, *song).position());
}

}  // namespace tonvaro
