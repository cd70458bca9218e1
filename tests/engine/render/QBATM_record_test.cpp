/*
 * Drives automation recording from the first value to the closed track. The fixture tests call
 * beginRecord, registerParameter, recordStep and endRecordWithClosingValue by hand, in that order,
 * to pin down what each one does to the tracks and to recorderCount. The session tests leave
 * recordStep to the render side and supply only the control values, so they check which stretch
 * writes which step. Two modes differ in how they end: an overdub gesture ends with its closing
 * value, while a replace pass outside song mode ends itself when it returns to its first recorded
 * step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/QBATM.h"
#include "tests/engine/render/RenderSession.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/RecordingFrontPanel.h"

namespace tonvaro {
namespace {

using test::RenderSession;

constexpr int kCutoff = 12;
constexpr int kPart3Cutoff = 3 * 64 + kCutoff;
constexpr int kMfxOn = 1027;
constexpr int kMfxX = 1028;
constexpr int kOverdub = 1;  // a control's gesture
constexpr int kReplace = 2;  // a pass started from MIDI
// A step of 6000 frames is not a multiple of 512, so most steps begin inside a stretch. Step 3
// starts at frame 18000, which lies in stretch 35 (frames 17920 to 18431).
constexpr uint32_t kStretch = 512;

// Hands the pending requests to a panel that only notes their names. Draining removes them, so
// each call reports what was posted since the previous one.
std::vector<std::string> panelCalls(QBDSP& engine) {
    test::RecordingFrontPanel panel;
    engine.drainPanelRequests(&panel);
    return panel.calls;
}

int countOf(const std::vector<std::string>& calls, const std::string& call) {
    return int(std::count(calls.begin(), calls.end(), call));
}

class AutomationRecording : public ::testing::Test {
protected:
    // Declared first because members are initialized in order of declaration: the three references
    // below bind to automations that this engine owns and stay valid only as long as it does.
    std::unique_ptr<QBDSP> engine = std::make_unique<QBDSP>();
    QBATM& part = *engine->partRecord(3).automator;
    QBATM& pattern = *engine->Automator;
    QBATM& song = *engine->AutomatorSM[0];
};

TEST_F(AutomationRecording, ValuesAreKeptInRangeWhereverTheyEnter) {
    struct Case {
        int code;
        float value, kept;
    };
    // A continuous value is clamped to 0..1 and a value that is not a number becomes 0. The kMfxOn
    // switch is also rounded to one of its two states: 0.4 is kept as 0, 0.6 as 1.
    const Case cases[] = {
        {kPart3Cutoff, 0.3f, 0.3f}, {kCutoff, 2.0f, 1.0f},  {kCutoff, -1.0f, 0.0f},
        {kCutoff, NAN, 0.0f},       {kMfxOn, 0.4f, 0.0f},   {kMfxOn, 0.6f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.value);
        QBATM& automation = c.code == kMfxOn ? pattern : part;
        // Clearing frees the track of the previous case, so the next beginRecord takes slot 0
        // again, the one the checks read.
        automation.clear();
        ASSERT_TRUE(automation.beginRecord(c.code, c.value));
        EXPECT_EQ(automation.tracks[0].heldValue, c.kept);
        EXPECT_EQ(automation.registerParameter(c.code, c.value), c.kept);
        automation.recordStep(0);
        EXPECT_EQ(automation.tracks[0].steps[0], QBATM::encodeStep(c.kept));
        // Step 0 was just recorded and is therefore the last recorded step, so the closing value
        // is written there. It passes through the same limits as the other two entries.
        automation.endRecordWithClosingValue(c.code, c.value);
        EXPECT_EQ(automation.tracks[0].heldValue, c.kept);
        EXPECT_EQ(automation.tracks[0].steps[0], QBATM::encodeStep(c.kept));
    }
    EXPECT_EQ(part.registerParameter(kCutoff, 5.0f), 5.0f);  // not recording: left as it is
}

TEST_F(AutomationRecording, BeginRecordTakesOneTrackPerCodeAndKeepsItsSteps) {
    for (int code : {0, 49, 64, -3, 0x8205}) EXPECT_FALSE(part.beginRecord(code, 0.5f)) << code;
    EXPECT_EQ(part.recorderCount, 0);

    std::vector<uint16_t> steps(128, QBATM::encodeStep(0.9f));
    ASSERT_TRUE(part.loadTrack(kCutoff, steps));
    // The track starts out bypassed so that the check below can tell that beginRecord lifts the
    // bypass.
    part.bypassParameter(kCutoff, true);
    ASSERT_TRUE(part.beginRecord(kPart3Cutoff, 0.5f));
    ASSERT_TRUE(part.beginRecord(kCutoff, 0.5f));  // the same parameter again
    const one_automation_track& t = part.tracks[0];
    EXPECT_EQ(part.recorderCount, 1);
    EXPECT_TRUE(t.recording);
    EXPECT_FALSE(t.bypassed);
    EXPECT_TRUE(t.empty);  // nothing written by this recording yet
    EXPECT_EQ(t.firstRecordedStep, -1);
    EXPECT_EQ(t.lastRecordedStep, -1);
    EXPECT_EQ(t.steps[100], QBATM::encodeStep(0.9f));  // overdubbing keeps what is there

    // Code 12 already has a track and would take no new slot, so 16 stands in for it. The loop
    // adds 15 codes to the one held, which fills the 16 tracks, and 17 finds none free.
    for (int n = 1; n <= 15; ++n) ASSERT_TRUE(part.beginRecord(n == kCutoff ? 16 : n, 0.5f)) << n;
    EXPECT_FALSE(part.beginRecord(17, 0.5f));  // a 17th parameter
    EXPECT_EQ(part.recorderCount, 16);
    part.stopRecord();
    EXPECT_EQ(part.recorderCount, 0);
    EXPECT_TRUE(std::none_of(std::begin(part.tracks), std::end(part.tracks),
                             [](const one_automation_track& track) { return track.recording; }));
}

TEST_F(AutomationRecording, RecordStepWritesEveryRecordingTrackWithinTheTrack) {
    ASSERT_TRUE(part.loadTrack(kCutoff + 1, std::vector<uint16_t>(128, 0)));  // used, not recording
    ASSERT_TRUE(part.beginRecord(kCutoff, 0.25f));
    ASSERT_TRUE(part.beginRecord(kCutoff + 2, 0.75f));
    // Steps -1 and 128 lie just outside a part track. They must be dropped without touching the
    // recorded range, which the checks below expect to run from 5 to 6.
    for (int step : {-1, 128, 5, 6}) part.recordStep(step);

    EXPECT_EQ(part.tracks[1].steps[5], QBATM::encodeStep(0.25f));
    EXPECT_EQ(part.tracks[2].steps[6], QBATM::encodeStep(0.75f));
    EXPECT_EQ(part.tracks[1].firstRecordedStep, 5);
    EXPECT_EQ(part.tracks[1].lastRecordedStep, 6);
    EXPECT_FALSE(part.tracks[1].empty);
    EXPECT_EQ(part.tracks[0].steps[5], 0);
    // Counts over the whole storage of 512 steps, not just the 128 a part plays. With steps 5 and
    // 6 written, 510 zeros show that nothing was stored past the track's end.
    EXPECT_EQ(std::count(part.tracks[1].steps, part.tracks[1].steps + 512, 0), 510);

    // Song automation keeps its full 32 bars.
    ASSERT_TRUE(song.beginRecord(kPart3Cutoff, 1.0f));
    song.recordStep(511);
    song.recordStep(512);
    EXPECT_EQ(song.tracks[0].steps[511], 0x7FFF);
    EXPECT_EQ(song.tracks[0].lastRecordedStep, 511);
}

TEST_F(AutomationRecording, OnlyReplaceRecordingOutsideSongModeClosesItsLoop) {
    struct Case {
        const char* name;
        int mode;
        int songMode;
        bool closes;
    };
    const Case cases[] = {
        {"replace", kReplace, 0, true},
        {"overdub", kOverdub, 0, false},
        {"replace in song mode", kReplace, 1, false},
    };
    panelCalls(*engine);  // what construction posted
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->recordingAutomation = c.mode;
        engine->globals.SSongMode = c.songMode;
        part.clear();
        ASSERT_TRUE(part.beginRecord(kCutoff, 0.25f));
        ASSERT_TRUE(part.beginRecord(kCutoff + 1, 0.25f));
        // The pass starts at step 3, runs to the end of the bar and wraps to steps 0 to 2. All 16
        // steps are then written once, and the next step 3 completes the loop.
        for (int step = 3; step < 16; ++step) part.recordStep(step);
        for (int step = 0; step < 3; ++step) part.recordStep(step);
        EXPECT_TRUE(panelCalls(*engine).empty());

        // The value changes just before step 3 comes round, which makes a second write visible. A
        // pass that closes keeps the first value, 0.25; one that goes on overwrites it with 1.0.
        part.registerParameter(kCutoff, 1.0f);
        part.recordStep(3);  // back at the first recorded step
        EXPECT_EQ(part.recorderCount, c.closes ? 0 : 2);
        EXPECT_EQ(part.tracks[0].recording && part.tracks[1].recording, !c.closes);
        EXPECT_EQ(part.tracks[0].steps[3], QBATM::encodeStep(c.closes ? 0.25f : 1.0f));
        // Two tracks end together here, but the panel is told once for the automation and not once
        // for each track.
        EXPECT_EQ(countOf(panelCalls(*engine), "stopRecording"), c.closes ? 1 : 0);
    }
}

TEST_F(AutomationRecording, TheClosingValueLandsOnTheLastRecordedStep) {
    ASSERT_TRUE(part.beginRecord(kCutoff, 0.2f));
    part.recordStep(5);
    part.recordStep(6);
    part.endRecordWithClosingValue(kPart3Cutoff, 0.8f);
    const one_automation_track& t = part.tracks[0];
    EXPECT_FALSE(t.recording);
    EXPECT_EQ(part.recorderCount, 0);
    EXPECT_EQ(t.steps[5], QBATM::encodeStep(0.2f));
    EXPECT_EQ(t.steps[6], QBATM::encodeStep(0.8f));

    part.endRecordWithClosingValue(kCutoff, 0.1f);  // not recording any more
    EXPECT_EQ(t.steps[6], QBATM::encodeStep(0.8f));
    EXPECT_EQ(part.recorderCount, 0);

    ASSERT_TRUE(part.beginRecord(kCutoff + 1, 0.2f));
    // The count is set to 0 while the track still records. Ending the track has to leave it at 0,
    // since a negative count would throw off later recordings.
    part.recorderCount = 0;  // a count already run down never goes below 0
    part.endRecordWithClosingValue(kCutoff + 1, 0.5f);
    EXPECT_EQ(part.recorderCount, 0);
    EXPECT_EQ(part.tracks[1].heldValue, 0.5f);
    // The held value took the closing 0.5, but without a recorded step there is no place in the
    // track to write it.
    EXPECT_EQ(std::count(part.tracks[1].steps, part.tracks[1].steps + 128, 0), 128);  // no step recorded
}

TEST_F(AutomationRecording, ANewSongTrackInSongModeOpensItsPositionWithTheValue) {
    QBATM& other = *engine->AutomatorSM[1];
    ASSERT_TRUE(song.beginRecord(kPart3Cutoff, 0.1f));
    song.recordStep(40);
    engine->globals.SSongMode = 1;
    // Playback fills positions ahead of the first set step from the last set one. A value at step
    // 0 keeps the bars before the recorded part at the value the recording began with.
    ASSERT_TRUE(song.beginRecord(kMfxX, 0.6f));
    EXPECT_EQ(song.tracks[1].steps[0], QBATM::encodeStep(0.6f));
    EXPECT_EQ(song.tracks[1].firstRecordedStep, 0);
    EXPECT_EQ(song.tracks[0].steps[0], 0);  // the others keep their own start
    ASSERT_TRUE(song.beginRecord(kMfxX, 0.7f));  // a held track is not opened again
    EXPECT_EQ(song.tracks[1].steps[0], QBATM::encodeStep(0.6f));

    engine->globals.SSongMode = 0;
    ASSERT_TRUE(other.beginRecord(kMfxOn, 1.0f));  // outside song mode: no step
    EXPECT_EQ(other.tracks[0].steps[0], 0);
}

TEST_F(AutomationRecording, ARecordingSessionContinuesInTheNextSongAutomation) {
    QBATM& next = *engine->AutomatorSM[1];
    next.fetchRecordingSessionFrom(song);  // nothing recorded: nothing happens
    EXPECT_EQ(next.usedTrackCount(), 0);

    // This track takes slot 0 of the source and is not recording. The session moves only the
    // recording tracks and packs them from slot 0, so the source's slots 1 and 2 arrive as 0 and
    // 1.
    ASSERT_TRUE(song.loadTrack(2 * 64 + 13, std::vector<uint16_t>(512, 0)));  // not recording
    ASSERT_TRUE(song.beginRecord(2 * 64 + kCutoff, 0.25f));
    ASSERT_TRUE(song.beginRecord(kMfxX, 0.75f));
    song.recordStep(100);

    next.fetchRecordingSessionFrom(song);
    ASSERT_EQ(next.usedTrackCount(), 2);
    EXPECT_EQ(next.recorderCount, 2);
    EXPECT_EQ(next.tracks[0].parameterCode, 2 * 64 + kCutoff);
    EXPECT_EQ(next.tracks[0].heldValue, 0.25f);
    EXPECT_EQ(next.tracks[0].firstRecordedStep, -1);  // a new pass in the new position
    EXPECT_EQ(next.tracks[1].parameterCode, kMfxX);
    // Taking over the session also sets the engine's parameters to the held values, so the sound
    // carries on from where the hand left it.
    EXPECT_EQ(engine->getParameter(2 * 64 + kCutoff), 0.25f);
    EXPECT_EQ(engine->getParameter(kMfxX), 0.75f);
}

TEST_F(AutomationRecording, RecordingCallsAllocateNothing) {
    test::AllocationCounter allocations;
    // The first round takes the tracks, the later ones meet codes that are already held, so both
    // paths through beginRecord are counted.
    for (int round = 0; round < 3; ++round) {
        part.beginRecord(kCutoff, 0.1f);
        part.registerParameter(kCutoff, 0.4f);
        for (int step = 0; step < 128; ++step) part.recordStep(step);
        part.endRecordWithClosingValue(kCutoff, 0.3f);
        song.beginRecord(kMfxX, 0.2f);
        engine->AutomatorSM[1]->fetchRecordingSessionFrom(song);
        song.stopRecord();
    }
    EXPECT_EQ(allocations.count(), 0u);
}

// A session on the engine's own clock (6000 frames per step) recording
// automation from a beat.
void startRecording(RenderSession& s, int mode, double beat = 0) {
    s.e().playMode = 4;
    s.e().recordingAutomation = mode;
    s.startAt(beat);
}

// The stretch of `kStretch` frames in which step `step` begins.
int stretchOfStep(int step) { return int(step * test::kFramesPerStep) / int(kStretch); }
// Gives neighbouring stretches values 0.001 apart, far more than one stored step of 1 / 16383. An
// encoded step therefore tells which stretch wrote it: 0.035 can only come from stretch 35.
float valueOfStretch(int stretch) { return float(stretch) / 1000.0f; }

TEST(AutomationRecordingSession, AGestureWritesEachStepInTheStretchWhereItBegins) {
    RenderSession s(false);
    QBDSP& e = s.e();
    s.setPatternLength(1);
    QBATM& part = *e.partRecord(3).automator;
    ASSERT_TRUE(part.loadTrack(kCutoff, std::vector<uint16_t>(128, QBATM::encodeStep(0.9f))));
    startRecording(s, kOverdub);
    s.render(29 * kStretch, kStretch);  // to step 2.47

    test::AllocationCounter allocations;
    ASSERT_TRUE(part.beginRecord(kPart3Cutoff, valueOfStretch(29)));
    for (int stretch = 29; stretch < 105; ++stretch) {  // to step 8.96
        // The value is registered before its stretch is rendered, so a step that begins inside the
        // stretch records this value and not the one before.
        part.registerParameter(kPart3Cutoff, valueOfStretch(stretch));
        s.render(kStretch, kStretch);
    }
    part.endRecordWithClosingValue(kPart3Cutoff, 0.95f);
    EXPECT_EQ(allocations.count(), 0u);

    const uint16_t* steps = part.tracks[0].steps;
    for (int step = 0; step < 16; ++step) {
        SCOPED_TRACE(step);
        float expected = 0.9f;  // outside the gesture the track is kept
        // The gesture runs from 2.47 to 8.96, so steps 3 to 8 begin inside it. Step 8 was first
        // written in stretch 93 and then replaced by the closing value.
        if (step >= 3 && step < 8) expected = valueOfStretch(stretchOfStep(step));
        if (step == 8) expected = 0.95f;
        EXPECT_EQ(steps[step], QBATM::encodeStep(expected));
    }
    EXPECT_EQ(countOf(panelCalls(e), "stopRecording"), 0);  // a gesture ends with the hand
}

TEST(AutomationRecordingSession, AReplacePassClosesItsLoopAndTellsThePanel) {
    RenderSession s(false);
    QBDSP& e = s.e();
    s.setPatternLength(1);
    QBATM& part = *e.partRecord(3).automator;
    startRecording(s, kReplace);
    s.render(29 * kStretch, kStretch);
    s.requests();

    ASSERT_TRUE(part.beginRecord(kPart3Cutoff, valueOfStretch(29)));
    ASSERT_TRUE(e.Automator->beginRecord(kMfxX, valueOfStretch(29)));
    int closedIn = -1;
    for (int stretch = 29; stretch < 260; ++stretch) {  // past step 3 of the second bar
        part.registerParameter(kCutoff, valueOfStretch(stretch));
        e.Automator->registerParameter(kMfxX, valueOfStretch(stretch));
        s.render(kStretch, kStretch);
        // Notes the first stretch after which no track records. The loop goes on to stretch 259 so
        // that writes made after the closing would show up in the steps.
        if (closedIn < 0 && part.recorderCount == 0) closedIn = stretch;
    }

    // The first recorded step is 3, since the pass began at 2.47. It comes round as step 19 at
    // frame 114000, in stretch 222.
    EXPECT_EQ(closedIn, stretchOfStep(16 + 3));
    EXPECT_EQ(e.Automator->recorderCount, 0);
    EXPECT_TRUE(s.requested("stopRecording"));
    for (int step = 0; step < 16; ++step) {
        SCOPED_TRACE(step);
        // Steps 0-2 come round in the second bar; step 3 keeps its first value.
        const int stretch = stretchOfStep(step < 3 ? 16 + step : step);
        EXPECT_EQ(part.tracks[0].steps[step], QBATM::encodeStep(valueOfStretch(stretch)));
        EXPECT_EQ(e.Automator->tracks[0].steps[step], QBATM::encodeStep(valueOfStretch(stretch)));
    }
}

TEST(AutomationRecordingSession, InSongModeOnlyTheSongAutomationRecordsOverItsThirtyTwoBars) {
    RenderSession s(false);
    QBDSP& e = s.e();
    e.globals.SSongMode = 1;
    QBATM& song = *e.AutomatorSM[e.PS];
    QBATM& part = *e.partRecord(2).automator;
    startRecording(s, kOverdub, 80);  // bar 20

    ASSERT_TRUE(song.beginRecord(2 * 64 + kCutoff, 0.6f));
    ASSERT_TRUE(part.beginRecord(kCutoff, 0.6f));
    s.render(4 * 8 * 750, 750);  // steps 0 to 3 of bar 20

    const uint16_t set = QBATM::encodeStep(0.6f);
    // Beat 80 is bar 20, whose steps start at 20 * 16 = 320, and four rendered steps fill 320 to
    // 323. Index 0 is set as well because beginRecord opens a new song track in song mode with its
    // value.
    for (int index : {0, 320, 321, 322, 323}) EXPECT_EQ(song.tracks[0].steps[index], set) << index;
    EXPECT_EQ(song.tracks[0].steps[324], 0);
    // The part's automation accepted beginRecord, but in song mode the render side records into
    // the song automation alone, so its track stays unset.
    EXPECT_EQ(std::count(part.tracks[0].steps, part.tracks[0].steps + 128, 0), 128);
    EXPECT_TRUE(song.tracks[0].recording);
}

}  // namespace
}  // namespace tonvaro
