/*
 * Checks how the engine's beat clock, its master step and page counters and the cursors of its
 * parts move together under a simulated host, direct starts, queued messages and user commands. A
 * test sets up a RenderSession, usually choosing grid and pattern length before the transport
 * starts, then renders a known number of frames and reads the engine's public fields. Expected
 * values follow from arithmetic: at 120 BPM a beat lasts 24000 frames, step counters run within a
 * bar, and pages are bars counted from zero. Tests that need to see when something happens pass a
 * callback, which render calls after each span, so such moments are known to one span.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/render/RenderSession.h"

namespace tonvaro {
namespace {

using test::kFramesPerBar;
using test::kFramesPerBeat;
using test::RenderSession;

constexpr double kSpanBeats = 512 / kFramesPerBeat;  // a 512-frame span at 120 BPM
// Room for rounding where a beat position is a sum over rendered spans. Step counters multiply
// that sum by the steps per beat, so several checks allow them 1e-6 instead.
constexpr double kNear = 1e-9;

// Frames per step are the frames of a beat divided by the steps in it. At 120 BPM the 3 x 4 grid
// gives 24000 / 3 = 8000; at 150 BPM a beat has 19200 frames, so the 6 x 2 grid gives 19200 / 6 =
// 3200.
TEST(Timeline, FramesPerStepFollowTempoAndBeatGrid) {
    struct Case {
        const char* name;
        int ritmBase;
        double tempo;
        double framesPerStep;
    };
    const Case cases[] = {
        {"16 steps, 120 BPM", 0, 120, 6000}, {"16 steps, 90 BPM", 0, 90, 8000},
        {"8 x 2, 120 BPM", 1, 120, 3000},    {"3 x 4, 120 BPM", 2, 120, 8000},
        {"6 x 2, 150 BPM", 3, 150, 3200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSession s;
        s.setBeatGrid(c.ritmBase);
        s.host.tempo = c.tempo;
        s.render(512);
        EXPECT_DOUBLE_EQ(s.e().kTIME, c.framesPerStep);
        EXPECT_DOUBLE_EQ(s.e().currentTempo, c.tempo);
        // The increment covers a whole span, not a frame: 512 frames are about 0.0213 beats at 120
        // BPM and 0.016 at 90 BPM.
        EXPECT_NEAR(s.e().kCursorIncrementBeats, 512 * c.tempo / (60 * test::kRate), kNear);
    }
}

// The clock is placed 0.005 beats, or 120 frames at 120 BPM, ahead of the point it starts from.
// Beat 4.7 snaps to 4 and gives 3.995, and beat 5.0 still counts as the first beat of its group,
// while 7.5 lies too far in and only gets the pre-roll, 7.495.
TEST(Timeline, HostStartPlacesTheClockWithPreRoll) {
    struct Case {
        double hostBeat;
        double clockBeat;
    };
    // A start within the first beat of a four-beat group snaps back to it.
    const Case cases[] = {{2.5, 2.495}, {4.7, 3.995}, {5.0, 3.995}, {0.0, -0.005}, {7.5, 7.495}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostBeat);
        RenderSession s;
        s.host.giveMusicalContext = false;  // the clock runs on from where the start placed it
        s.host.attach(s.e());
        s.host.start(c.hostBeat);
        s.render(64);
        EXPECT_NEAR(s.e().timelineBeatCursor, c.clockBeat + 64 / kFramesPerBeat, kNear);
        EXPECT_EQ(s.e().playMode, 1);
        EXPECT_EQ(s.e().auHostIsMoving, 1);
        EXPECT_TRUE(s.requested("updateTransportButtons"));
    }

    // With host sync off the engine still records that the host is rolling, but its own transport
    // stays stopped.
    RenderSession unsynced;
    unsynced.e().globals.SIAAHostSync = 0;
    unsynced.host.start(2.5);
    unsynced.render(512);
    EXPECT_EQ(unsynced.e().playMode, 0);
    EXPECT_EQ(unsynced.e().auHostIsMoving, 1);
}

// A host whose beat at the start lies a little into the group the start
// snaps back to (its transport ran on a period before the plug-in saw it
// rolling, or it started within the first beat) is not taken as a jump
// past the group's downbeat: the clock runs from its pre-roll, crosses
// the downbeat and reaches the host's span end within the first span. The
// host's tempo converts its position, also when it differs from the
// engine's at the host's first report.
TEST(Timeline, HostStartAPeriodLateStillCrossesTheDownbeat) {
    struct Case {
        double hostBeat;
        double engineTempo;  // before the host's first report
        double hostTempo;
    };
    const Case cases[] = {{1024 / kFramesPerBeat, 120, 120}, {0.2, 120, 120}, {4.7, 120, 120},
                          {8192 / kFramesPerBeat, 120, 120}, {4.2, 100, 120}, {0.3, 160, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hostBeat << " at " << c.hostTempo << " BPM");
        RenderSession s;
        s.e().processTempoChange(c.engineTempo, true);
        s.host.tempo = c.hostTempo;
        s.host.start(c.hostBeat);
        // Cleared after the start and before the render, so a set flag can only come from the
        // downbeat crossed in this span.
        s.e().beatWas = false;
        s.render(512);
        EXPECT_TRUE(s.e().beatWas) << "the downbeat was skipped";
        EXPECT_TRUE(s.e().positiveBeat);
        // The first span covers more beats than its length alone would. Starting at 0.3 with a
        // host at 90 BPM, the clock goes from -0.005 to 0.3 + 0.016 = 0.316, so it passes beat 0
        // and has caught up with the host by the span's end.
        EXPECT_NEAR(s.e().timelineBeatCursor, c.hostBeat + 512 * c.hostTempo / (60 * test::kRate), kNear);
        s.e().beatWas = false;
        s.render(512);  // on the host's beat from then on
        EXPECT_NEAR(s.e().timelineBeatCursor, c.hostBeat + 1024 * c.hostTempo / (60 * test::kRate), kNear);
    }
}

TEST(Timeline, PreRollHoldsTheSequencerUntilTheClockCrossesZero) {
    RenderSession s(false);
    s.startAt(-0.5);
    // The value is 15 + 4 * -0.5 = 13, counted from the index of the last step.
    EXPECT_DOUBLE_EQ(s.e().master_step_counter, 13.0);  // counted back from the bar's end
    std::vector<bool> positive;
    // The three spans end near beats -0.33, -0.16 and 0.012, so only the last one reports a
    // positive beat.
    s.render(3 * 4096, 4096, [&](uint64_t) { positive.push_back(s.e().positiveBeat); });
    EXPECT_EQ(positive, (std::vector<bool>{false, false, true}));

    // Step 0 sounds at zero: the counters ran from the negative start.
    const double end = -0.5 + 3 * 4096 / kFramesPerBeat;
    // The clock ends at beat 0.012, so the counters must read 0.048: the steps shown during the
    // pre-roll are not carried past zero.
    EXPECT_NEAR(s.e().master_step_counter, 4 * end, kNear);
    EXPECT_EQ(s.e().master_page_counter, 0u);
    EXPECT_NEAR(s.e().partRecord(9).cursor, 4 * end, kNear);
    EXPECT_EQ(s.e().partRecord(9).cursor_page, 0u);
}

TEST(Timeline, HostSessionCountsStepsBarsAndBeats) {
    RenderSession s;
    s.setPatternLength(2);
    s.host.start(0);
    // 6.5 beats are 26 steps. In bars of 16 that is step 10 of the second bar, page 1, and the
    // first and last parts must agree with the master.
    s.render(uint64_t(6.5 * kFramesPerBeat));

    QBDSP& e = s.e();
    EXPECT_NEAR(e.timelineBeatCursor, 6.5, kNear);
    EXPECT_NEAR(e.master_step_counter, 10.0, 1e-6);
    EXPECT_EQ(e.master_page_counter, 1u);
    for (int p : {0, 15}) {
        EXPECT_NEAR(e.partRecord(p).cursor, 10.0, 1e-6);
        EXPECT_EQ(e.partRecord(p).cursor_page, 1u);
    }
    EXPECT_EQ(e.beatCounter, 6);  // -1 in the pre-roll, then beats 0 to 6
    EXPECT_TRUE(e.beatWas);

    // The engine leaves beatWas set until someone clears it. The next 2000 frames only reach beat
    // 6.58, so the flag must stay clear.
    e.beatWas = false;
    s.render(2000);  // inside beat 6
    EXPECT_FALSE(e.beatWas);

    // A tempo change reaches the next span.
    s.host.tempo = 90;
    const double stepBefore = e.master_step_counter;
    s.render(512);
    EXPECT_DOUBLE_EQ(e.kTIME, 8000);
    // At 90 BPM a step takes 8000 frames, so this span advances 0.064 steps where 120 BPM would
    // give 0.085.
    EXPECT_NEAR(e.master_step_counter - stepBefore, 512 / 8000.0, 1e-6);
}

// After a jump the counters are worked out from the target beat, not moved on from their old
// values. They depend on the grid: a 6 x 2 bar has only two beats, so beat 7.25 lies in the fourth
// bar, which a 3-bar pattern wraps to page 0.
TEST(Timeline, HostJumpReplacesTheCountersInTheBeatGrid) {
    struct Case {
        const char* name;
        int ritmBase;
        int bars;
        double target;
        double stepsPerBeat, stepsPerBar, beatsPerBar;
    };
    const Case cases[] = {
        {"16-step grid", 0, 4, 9.5, 4, 16, 4},
        {"12-step grid stays inside its bar", 2, 4, 5.5, 3, 12, 4},
        {"12-step grid, beyond the pattern", 2, 2, 13.0, 3, 12, 4},
        {"6 x 2 grid", 3, 3, 7.25, 6, 12, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSession s;
        s.setBeatGrid(c.ritmBase);
        s.setPatternLength(c.bars);
        s.host.start(0);
        s.render(2048);
        s.host.jump(c.target);
        s.render(512);

        // The position is compared at the end of the span that saw the jump. For target 13.0 on
        // the 12-step grid that is beat 13.021, giving step 39.064 mod 12 = 3.064 and page 3 mod 2
        // = 1.
        const double end = c.target + kSpanBeats;
        const double step = std::fmod(end * c.stepsPerBeat, c.stepsPerBar);
        const auto page = uint64_t(std::fmod(std::floor(end / c.beatsPerBar), c.bars));
        EXPECT_NEAR(s.e().timelineBeatCursor, end, kNear);
        EXPECT_NEAR(s.e().master_step_counter, step, 1e-6);
        EXPECT_EQ(s.e().master_page_counter, page);
        EXPECT_NEAR(s.e().partRecord(3).cursor, step, 1e-6);
        EXPECT_EQ(s.e().partRecord(3).cursor_page, page);
    }
}

TEST(Timeline, SmallHostStepBackDoesNotMoveTheClockBack) {
    RenderSession s;
    s.host.start(0);
    s.render(24000);
    const double clock = s.e().timelineBeatCursor;
    const double step = s.e().master_step_counter;
    // The clock stands at beat 1.0 and the host drops to 0.9. This span brings the host to about
    // 0.921, still behind, so the clock and the step counter hold still instead of repeating steps
    // already played.
    s.host.jump(clock - 0.1);
    s.render(512);
    EXPECT_DOUBLE_EQ(s.e().timelineBeatCursor, clock);
    EXPECT_DOUBLE_EQ(s.e().master_step_counter, step);
}

// Unlike a small step back, a wrap of the host's cycle does move the clock back. From 2.5 the host
// runs 6 beats to 8.5, which the 8-beat cycle turns into 0.5; counters and cursors follow, and the
// pass count starts again from zero.
TEST(Timeline, CycleWrapRestartsTheLoopOnItsFirstStep) {
    RenderSession s;
    s.host.cycle(0, 8);
    s.host.start(2.5);
    s.render(uint64_t(4.5 * kFramesPerBeat));  // to beat 7: one bar line passed
    EXPECT_EQ(s.e().patternParams.pass, 1);

    s.render(uint64_t(1.5 * kFramesPerBeat));  // past the cycle end
    const double beat = s.host.beatPosition;
    ASSERT_LT(beat, 1.0);
    EXPECT_NEAR(s.e().timelineBeatCursor, beat, kNear);
    EXPECT_NEAR(s.e().master_step_counter, 4 * beat, 1e-6);
    EXPECT_EQ(s.e().master_page_counter, 0u);
    EXPECT_NEAR(s.e().partRecord(0).cursor, 4 * beat, 1e-6);
    EXPECT_EQ(s.e().patternParams.pass, 0);
}

TEST(Timeline, HostStopStopsASyncedTransport) {
    RenderSession s;
    s.host.start(0);
    s.render(4096);
    // requests hands over the collected requests and empties the list, so the button update
    // checked below must come from the stop and not from the start.
    s.requests();
    s.host.stop();
    s.render(512);
    EXPECT_EQ(s.e().playMode, 0);
    EXPECT_EQ(s.e().auHostIsMoving, 0);
    EXPECT_TRUE(s.requested("updateTransportButtons"));

    RenderSession unsynced;
    unsynced.e().globals.SIAAHostSync = 0;
    unsynced.startAt(0);
    unsynced.host.start(0);
    unsynced.render(4096);
    unsynced.host.stop();
    unsynced.render(512);
    // Without host sync, a transport started by the engine keeps playing through the host's stop.
    EXPECT_EQ(unsynced.e().playMode, 1);
}

// Steps and pages wrap to the pattern: beat 5.25 is step 21, so step 5 of page 1. A start below
// zero counts back from the last step index of the last bar: 15 - 0.02 = 14.98 on page 1, or 11 -
// 3 = 8 in a one-bar 12-step pattern. beatCounter is the beat within the bar here; below zero it
// is the truncated beat less one, so -1.0 gives -2.
TEST(Timeline, SetTimelinePlacesTheCountersAndStartsTheTransport) {
    struct Case {
        const char* name;
        int ritmBase;
        int bars;
        double beat;
        double step;
        uint64_t page;
        int32_t beatCounter;
    };
    const Case cases[] = {
        {"16 steps, beat 2.5", 0, 1, 2.5, 10.0, 0, 2},
        {"16 steps, second bar", 0, 2, 5.25, 5.0, 1, 1},
        {"16 steps, pre-roll", 0, 2, -0.005, 14.98, 1, -1},
        {"12 steps, second bar", 2, 2, 5.5, 4.5, 1, 1},
        {"12 steps, one beat back", 2, 1, -1.0, 8.0, 0, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSession s;
        s.setBeatGrid(c.ritmBase);
        s.setPatternLength(c.bars);
        s.startAt(c.beat);
        EXPECT_EQ(s.e().timelineBeatCursor, double(float(c.beat)));  // the message carries a float
        EXPECT_NEAR(s.e().master_step_counter, c.step, 1e-9);
        EXPECT_EQ(s.e().master_page_counter, c.page);
        EXPECT_EQ(s.e().beatCounter, c.beatCounter);
        EXPECT_NEAR(s.e().partRecord(1).cursor, c.step, 1e-9);
        EXPECT_EQ(s.e().partRecord(1).cursor_page, c.page);
        EXPECT_EQ(s.e().playMode, 1);
    }
}

// A part shorter than the bar loops on its own length, and its page counts those loops, wrapped to
// the pattern. From master step 13.25 a 5-step part has finished two loops: the cursor is 13.25 -
// 10 = 3.25 and the page 2 mod 2 = 0. A 4-step part has finished three, so its page is 3 mod 2 =
// 1.
TEST(Timeline, SyncCursorsPlacesShortPartsOnTheirOwnSteps) {
    struct Case {
        int lastStep;
        double cursor;
        uint64_t page;
    };
    // Master at step 13.25 of bar 1 of a 2-bar pattern.
    const Case cases[] = {{16, 13.25, 0}, {13, 0.25, 1}, {12, 1.25, 1}, {4, 1.25, 1}, {5, 3.25, 0}};
    RenderSession s;
    s.setPatternLength(2);
    s.e().master_step_counter = 13.25;
    s.e().master_page_counter = 0;
    for (int p = 0; p < 5; ++p) s.e().partRecord(p).lastStep = cases[p].lastStep;
    // The cursors are read only after dequeueMessages has run, since that is where the requested
    // sync is carried out.
    s.e().safeSyncCursors();
    s.e().dequeueMessages();
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(cases[p].lastStep);
        EXPECT_DOUBLE_EQ(s.e().partRecord(p).cursor, cases[p].cursor);
        EXPECT_EQ(s.e().partRecord(p).cursor_page, cases[p].page);
    }
}

// The bar (page) sequence a running pattern plays, one entry per bar change.
std::vector<uint64_t> barsPlayed(RenderSession& s, int barCount) {
    std::vector<uint64_t> pages{s.e().master_page_counter};
    // Stopping half a bar early ends the run in the middle of the last bar, so the next bar's page
    // is not recorded. Spans of 4000 frames are far shorter than a bar, so no page change is
    // missed.
    s.render(uint64_t(barCount) * kFramesPerBar - kFramesPerBar / 2, 4000, [&](uint64_t) {
        // A bar that repeats itself adds no entry, because its page does not change.
        if (s.e().master_page_counter != pages.back()) pages.push_back(s.e().master_page_counter);
    });
    return pages;
}

// Loop bounds count bars from one and a start of 0 turns the loop off. Bars ahead of the loop play
// once on the way in. A start of 6 in a 4-bar pattern wraps to bar 2, which is also the end, so
// playback enters page 1 and stays there, giving just two entries.
TEST(Timeline, BarLoopRepeatsTheChosenBars) {
    struct Case {
        const char* name;
        int loopStart, loopEnd;
        std::vector<uint64_t> pages;
    };
    const std::vector<Case> cases = {
        {"bars 2 and 3", 2, 3, {0, 1, 2, 1, 2, 1}},
        {"the whole pattern", 1, 4, {0, 1, 2, 3, 0, 1}},
        {"start beyond the pattern wraps into it", 6, 2, {0, 1}},
        {"no loop", 0, 2, {0, 1, 2, 3, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSession s(false);
        s.setPatternLength(4);
        s.e().LoopStart = c.loopStart;
        s.e().LoopEnd = c.loopEnd;
        s.startAt(0);
        EXPECT_EQ(barsPlayed(s, 6), c.pages);
    }
}

TEST(Timeline, PagesStayInsideAShortenedPattern) {
    RenderSession s(false);
    s.setPatternLength(8);
    s.startAt(0);
    s.render(5 * kFramesPerBar + 1000);
    ASSERT_EQ(s.e().master_page_counter, 5u);
    // The pattern shrinks while page 5 is playing, which no longer exists in two bars. By the end
    // of the next bar the master and every part must be back on page 0 or 1.
    s.setPatternLength(2);
    for (int bar = 0; bar < 3; ++bar) {
        s.render(kFramesPerBar);
        EXPECT_LT(s.e().master_page_counter, 2u);
        for (int p = 0; p < kParts; ++p) EXPECT_LT(s.e().partRecord(p).cursor_page, 2u);
    }
}

TEST(Timeline, MuteCommandWaitsForItsSyncMoment) {
    struct Case {
        const char* name;
        int32_t syncMode;
        bool running;
        double appliedAt;  // the beat whose stretch applies it
    };
    const Case cases[] = {
        {"at once", 0, true, 1.3},    {"next beat", 1, true, 2.0},      {"next bar", 2, true, 4.0},
        {"end of pattern", 3, true, 8.0}, {"stopped: at once", 2, false, 1.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSession s(false);
        s.setPatternLength(2);
        s.e().globals.SMuteSyncMode = c.syncMode;
        s.startAt(1.3);
        if (!c.running) s.e().playMode = 0;
        // The low bits pick the parts, and with no action in the higher bits the command toggles
        // their mutes.
        s.e().muteCommand = 1 << 3;  // toggle the mute of part 3

        double appliedAfter = -1;
        s.render(uint64_t(8 * kFramesPerBeat), 512, [&](uint64_t) {
            // Keeps only the first sighting; -1 can mark "not yet" because the clock starts at
            // 1.3.
            if (appliedAfter < 0 && s.e().partRecord(3).muted) appliedAfter = s.e().timelineBeatCursor;
        });
        ASSERT_GE(appliedAfter, 0);
        EXPECT_GE(appliedAfter, c.appliedAt);
        // The clock is read at the end of a 512-frame span, so the mute may show up to 0.0213
        // beats late. Taking one span off must land at or before the due beat.
        EXPECT_LT(appliedAfter - kSpanBeats, c.appliedAt + kNear);
        // The command has to be used up, or a toggle would flip the mute again at the next sync
        // moment.
        EXPECT_EQ(s.e().muteCommand, 0);
        EXPECT_EQ(s.e().getParameter(3 * 64 + 27), 1.0f);
        EXPECT_EQ(s.e().partRecord(4).muted, 0);
        EXPECT_TRUE(s.requested("mutesHaveChanged"));
    }
}

TEST(Timeline, SoloCommandsSelectToggleAndClear) {
    RenderSession s(false);
    s.e().noteStack[2].push(60);
    s.e().noteStack[7].push(62);
    struct Step {
        int32_t command;
        uint32_t solo;
        std::vector<std::string> requests;
    };
    // The action sits above bit 16 and the part mask below it. Action 1 solos one part alone, or
    // clears the solo if that part is already the only one; action 2 adds or removes a part and
    // leaves the others as they are.
    const auto solo = [](int action, int part) { return action << 16 | 1 << part; };
    const std::vector<Step> steps = {
        {solo(1, 2), 1u << 2, {"selectPart2 2", "mutesHaveChanged", "displayPadMode"}},
        {solo(2, 5), 1u << 2 | 1u << 5, {"mutesHaveChanged", "displayPadMode"}},
        {solo(2, 5), 1u << 2, {"mutesHaveChanged", "displayPadMode"}},
        {solo(1, 2), 0, {"mutesHaveChanged", "displayPadMode"}},  // the only soloed part
    };
    // The steps share one session, since each result depends on the solo mask left by the one
    // before.
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        s.e().muteCommand = steps[i].command;
        s.render(512);
        EXPECT_EQ(s.e().solo, steps[i].solo);
        EXPECT_EQ(s.requests(), steps[i].requests);
        if (i == 0) {
            EXPECT_TRUE(s.e().noteStack[7].empty());  // parts outside the solo fall silent
            EXPECT_EQ(s.e().noteStack[2].size(), 1);
        }
    }
}

// A held pad pulls the part cursors back at each step change while the master runs on. Pad 5 on
// the second page means step 16 + 5 = 21 of a 32-step part.
TEST(Timeline, HeldJumpPadReturnsEveryPartToItsStepEachStep) {
    struct Case {
        const char* name;
        int pad;
        int32_t page;
        int32_t lastStep;
        double position;  // the pad's step from the pattern start, in the part's steps
    };
    const Case cases[] = {
        {"pad 5 on page 2", 5, 1, 16, 16 + 5},
        {"pad 0 of a 4-step part", 0, 0, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSession s(false);
        s.setPatternLength(2);
        for (int p = 0; p < kParts; ++p) s.e().partRecord(p).lastStep = c.lastStep;
        s.startAt(0);
        s.e().curPage = c.page;
        s.e().patternParams.jumpmask[c.pad] = 1;
        const double partSteps = 2.0 * c.lastStep;
        // 1.5 bars, ending inside step 23.
        s.render(kFramesPerBar * 3 / 2 - 250, 500, [&](uint64_t done) {
            if (done < 6000) return;  // the pad acts from the first step change on
            for (int p : {0, 11}) {
                const one_part_param& part = s.e().partRecord(p);
                // Within a step of the pad's step, in the part's looping steps.
                double d = std::fmod(double(part.cursor_page) * c.lastStep + part.cursor - c.position + partSteps,
                                     partSteps);
                // A cursor just short of the pad's step would otherwise look almost a full loop
                // away: with 32 steps, position 20.5 against 21 gives 31.5, which becomes -0.5.
                if (d >= partSteps - 1) d -= partSteps;
                EXPECT_GE(d, -1.0);
                EXPECT_LE(d, 1.0 + 1e-9);
            }
        });
        EXPECT_EQ(s.e().master_page_counter, 1u);  // the master counters run on
        // 143750 frames at 6000 per step end at step 23.96, so the last step change was into step
        // 23, counted across both bars.
        EXPECT_EQ(s.e().patternParams.lastjumptime, 23);  // once per step
    }
}

TEST(Timeline, CountInClicksThenTheSequencerStarts) {
    RenderSession s(false);
    s.e().globals.SMetronome = 4;  // click always
    s.startAt(0);
    s.e().patternParams.metronomePrecount = 5;

    struct Click {
        int32_t left;
        int32_t accent;
        bool operator==(const Click&) const = default;
    };
    std::vector<Click> clicks;
    // Starts at the preset count, so setting the count is not itself recorded as a click.
    int32_t lastCount = 5;
    s.render(uint64_t(5.5 * kFramesPerBeat), 512, [&](uint64_t) {
        const pattern_parameters& pp = s.e().patternParams;
        if (pp.metronomePrecount != lastCount) {
            lastCount = pp.metronomePrecount;
            clicks.push_back({lastCount, pp.metronomeOctave});
        }
        if (lastCount > 0) {
            EXPECT_EQ(s.e().master_step_counter, 0.0);  // no cursor moves while counting in
            EXPECT_FALSE(s.e().positiveBeat);
        }
    });
    // Five counts give five clicks, with the accent on the first and the last.
    EXPECT_EQ(clicks, (std::vector<Click>{{4, 1}, {3, 0}, {2, 0}, {1, 0}, {0, 1}}));
    // Five beats go to the count-in, which leaves half a beat, or 2 steps, for the sequencer. The
    // tolerance is one span, expressed in steps.
    EXPECT_NEAR(s.e().master_step_counter, 4 * (5.5 - 5.0), 4 * kSpanBeats);
}

// With no recording running this metronome mode makes no click, so the count is dropped to zero
// and the sequencer runs at once rather than waiting through a silent count.
TEST(Timeline, CountInWithoutAClickIsDropped) {
    RenderSession s(false);
    s.e().globals.SMetronome = 2;  // clicks only while recording
    s.startAt(0);
    s.e().patternParams.metronomePrecount = 3;
    s.render(uint64_t(1.5 * kFramesPerBeat));
    EXPECT_EQ(s.e().patternParams.metronomePrecount, 0);
    EXPECT_TRUE(s.e().positiveBeat);
}

TEST(Timeline, ClickStartsOnTheBeatFrame) {
    struct Case {
        const char* name;
        uint64_t spanStart;  // the 700-frame span holding the beat
        int offset;
        int period;
    };
    const Case cases[] = {
        {"beat 1: normal click", 23800, 200, 64},    // beat at frame 24000
        {"beat 4: accented click", 95900, 100, 32},  // bar line at frame 96000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSession s(false);
        s.e().globals.SMetronome = 4;
        s.startAt(0);
        // The start is a whole number of 700-frame spans (34 and 137), so the next render is
        // exactly the span that holds the beat.
        s.render(c.spanStart, 700);
        s.render(700, 700);
        const int start = s.firstSoundingFrame(0, 700);
        EXPECT_NEAR(start, c.offset, 1);  // the beat's frame, truncated
        const Stereo32* bus = s.e().outputBus[0];
        // A square wave of 0.192 whose sign flips every half period.
        int flips = 0;
        for (int i = start; i < 700; ++i) {
            EXPECT_NEAR(std::abs(bus[i].left), 0.192f, 1e-6);
            EXPECT_EQ(bus[i].left, bus[i].right);
            // The first frame is left out because the silence before it would count as a change of
            // sign.
            if (i > start && (bus[i].left > 0) != (bus[i - 1].left > 0)) ++flips;
        }
        EXPECT_NEAR(flips, 2 * (700 - start) / c.period, 1);

        // 1200 samples in all: the rest sounds at the start of the next span.
        s.render(700, 700);
        // A click starting at frame 200 sounds for 500 frames here and 700 in the next span; one
        // starting at 100 leaves 600. The last of those frames must still sound and the one after
        // it must not.
        const int rest = 1200 - (700 - start);
        EXPECT_EQ(s.firstSoundingFrame(0, 700), 0);
        EXPECT_EQ(s.firstSoundingFrame(rest, 700), -1);
        EXPECT_NE(bus[rest - 1].left, 0.0f);
    }
}

TEST(Timeline, ClockMessagesFromTheQueue) {
    RenderSession s(false);
    s.e().master_step_counter = 6.5;
    s.e().safeSyncCursors();
    s.e().dequeueMessages();
    EXPECT_DOUBLE_EQ(s.e().partRecord(0).cursor, 6.5);

    QMessage midiClock;
    midiClock.type = kMsgMidiClockTimeline;
    midiClock.f[0] = 3.0f;
    // Set to a nonzero value so that the reset by the clock message can be seen.
    s.e().tempoLastChanged = 5;
    s.e().tavEnqueue(midiClock);
    s.e().dequeueMessages();
    EXPECT_TRUE(midiClockDetected.load());
    midiClockDetected = false;  // process-wide: leave it as other tests expect
    EXPECT_EQ(s.e().timelineBeatCursor, 3.0);
    EXPECT_DOUBLE_EQ(s.e().master_step_counter, 12.0);
    EXPECT_EQ(s.e().super_previous_beatEnd, -9999999.0);
    EXPECT_EQ(s.e().tempoLastChanged, 0.0);
    EXPECT_EQ(s.e().playMode, 1);
    // The clock message moves the part cursors too, with no separate sync call: beat 3 is step 12
    // for both master and part.
    EXPECT_DOUBLE_EQ(s.e().partRecord(0).cursor, 12.0);
}

}  // namespace
}  // namespace tonvaro
