#include <algorithm>
#include <cmath>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/render/StepCounting.h"

namespace tonvaro {

// The sequencer stages of a stretch, around the step scan: the bar loop, the
// front panel's mute and solo commands, held jump pads and the advance of
// every cursor and of the master counters.

using namespace stepcounting;

namespace {

// Moves a step cursor on by `steps`, wrapping into the following pages.
void advanceCursor(double& cursor, uint64_t& page, double steps, int64_t stepsPerPage, int64_t bars) {
    cursor += steps;
    if (cursor < double(stepsPerPage)) return;
    const double pages = std::floor(cursor / double(stepsPerPage));
    cursor -= pages * double(stepsPerPage);
    page = pageWithin(int64_t(page % uint64_t(bars)) + truncated(std::fmod(pages, double(bars))), bars);
}

// The bar loop: at the end of bar LoopEnd the counter moves so that the next
// bar is LoopStart (both 1-based).
void applyBarLoop(QBDSP& e) {
    const pattern_parameters& pp = e.patternParams;
    if (e.master_step_counter + e.kCursorIncrementSteps < double(pp.stepsPerBar)) return;
    if (int64_t(e.master_page_counter) != int64_t(e.LoopEnd) - 1) return;
    const int64_t bars = barsOf(e);
    int64_t start = e.LoopStart;
    if (start < 2) start += ((2 - start + bars - 1) / bars) * bars;
    e.master_page_counter = pageWithin(start - 2, bars);
    e.syncCursors();
}

bool muteCommandDue(const QBDSP& e) {
    if ((e.playMode & kPlaying) == 0) return true;
    const pattern_parameters& pp = e.patternParams;
    const double now = e.master_step_counter;
    const double next = now + e.kCursorIncrementSteps;
    const auto stepsPerBar = double(pp.stepsPerBar);
    switch (e.globals.SMuteSyncMode) {
        case 1: return truncated(now) / pp.stepsPerBeat != truncated(next) / pp.stepsPerBeat;
        case 2: return next >= stepsPerBar;
        case 3:
            return next >= stepsPerBar && int64_t(e.master_page_counter) >= barsOf(e) - 1 &&
                   double(truncated(next)) >= stepsPerBar;
        default: return true;
    }
}

void applySolo(QBDSP& e, int part, int32_t action) {
    const uint32_t bit = 1u << part;
    if (e.solo == bit) {
        e.solo = 0;  // soloing the only soloed part ends the solo
        return;
    }
    if (action == 2) {
        e.solo = e.solo ^ bit;
    } else if (action == 1) {
        e.solo = bit;
        e.postToPanel({PanelRequestKind::SelectPart2, part});
    }
    for (int q = 0; q < kParts; ++q) {
        if ((e.solo & (1u << q)) == 0) e.allNotesOff(q);
    }
}

// The front panel's mute or solo command, applied at the musical moment the
// mute sync mode asks for; until then it stays pending.
void applyMuteCommand(QBDSP& e) {
    int32_t pending = e.muteCommand;
    if (pending == 0 || !muteCommandDue(e)) return;
    // Take the command before carrying it out: a tap the panel adds meanwhile
    // then waits for the next block instead of being wiped by the clear.
    if (!e.muteCommand.compareExchange(pending, 0)) return;
    const auto command = uint32_t(pending);
    const uint32_t parts = command & 0xFFFF;
    const auto action = int32_t(command >> 16);
    for (int p = 0; p < kParts; ++p) {
        if ((parts & (1u << p)) == 0) continue;
        if (action == 0) {
            const bool muting = e.partRecord(p).muted == 0;
            e.setParameter(partParamAddress(p, kPartMute), muting ? 1.0f : 0.0f, 0);
            if (muting) e.allNotesOff(p);
        } else {
            applySolo(e, p, action);
        }
    }
    e.postToPanel({PanelRequestKind::MutesHaveChanged});
    if (action != 0) e.postToPanel({PanelRequestKind::DisplayPadMode});
}

// A held jump pad moves every part's cursor to just before its step on the
// shown page, once per step; the master counters stay.
void applyJumps(QBDSP& e) {
    pattern_parameters& pp = e.patternParams;
    const int64_t now = truncated(e.timelineBeatCursor * double(pp.stepsPerBeat) + e.kCursorIncrementSteps);
    if (pp.lastjumptime == now) return;
    int32_t target = -1;
    for (int32_t k = 0; k < 16 && target < 0; ++k) {
        const int32_t j = (pp.jumpcursor + k) & 15;
        if (pp.jumpmask[j] != 0) target = j;
    }
    if (target < 0) return;
    pp.jumpcursor = (target + 1) & 15;
    const int64_t bars = barsOf(e);
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = e.partRecord(p);
        const int64_t stepsPerPage = stepsPerPageOf(part);
        int64_t step = target - 1;
        int64_t page = e.curPage;
        while (step < 0) {
            step += stepsPerPage;
            --page;
        }
        page += step / stepsPerPage;
        step %= stepsPerPage;
        part.cursor = signedFraction(part.cursor) + double(step);
        part.cursor_page = pageWithin(page, bars);
    }
    pp.lastjumptime = now;
}

// Every cursor moves on by the stretch's steps, muted parts too. The master
// counters count the pattern's passes when they wrap past its last bar.
void advanceCursors(QBDSP& e) {
    pattern_parameters& pp = e.patternParams;
    const int64_t bars = barsOf(e);
    const double steps = e.kCursorIncrementSteps;
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = e.partRecord(p);
        advanceCursor(part.cursor, part.cursor_page, steps, stepsPerPageOf(part), bars);
    }
    const auto stepsPerBar = double(pp.stepsPerBar);
    e.master_step_counter += steps;
    if (e.master_step_counter < stepsPerBar) return;
    const double barsOn = std::floor(e.master_step_counter / stepsPerBar);
    e.master_step_counter -= barsOn * stepsPerBar;
    e.master_page_counter += uint64_t(std::min(barsOn, 1.0e6));
    if (e.master_page_counter >= uint64_t(bars)) {
        e.master_page_counter %= uint64_t(bars);
        if (e.timelineBeatCursor > 0) ++pp.pass;
    }
}

// A stepped automation's faster glides last one stretch, also when the
// transport stops after it.
void endSteppedChanges(QBDSP& e) {
    for (int p = 0; p < kParts; ++p) e.partRecord(p).steppedChange = 0;
}

}  // namespace

void QBDSP::runSequencer() {
    endSteppedChanges(*this);
    if (globals.SSongMode == 0 && LoopStart != 0) applyBarLoop(*this);
    applyMuteCommand(*this);
    if (!transportRunning() || !positiveBeat) return;
    applyJumps(*this);
    recordAutomation();
    playAutomation();
    scanSteps();
    advanceCursors(*this);
    if (patternParams.syncBeatsNow) {
        patternParams.syncBeatsNow = 0;
        syncCursors();
    }
}

}  // namespace tonvaro
