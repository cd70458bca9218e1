#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/AudioUnitServices.h"
#include "engine/core/QBDSP.h"
#include "engine/core/loadGroove.h"
#include "tests/engine/render/NoteTestEngine.h"
#include "tests/engine/render/RenderSession.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/RecordingFrontPanel.h"

namespace tonvaro {
namespace {

using test::kStepFrames;
using test::makeNoteEngine;
using test::MidiOut;
using test::noteOns;
using test::placeClock;
using test::runSequencer;
using test::setStep;

constexpr int kGrooveRow = 39;  // a row no shipped groove uses; restored after each test

// Saves a process-wide groove row and puts it back afterwards.
class GrooveRowGuard {
public:
    GrooveRowGuard() {
        std::memcpy(timing_, QBDSP::grooves_t[kGrooveRow], sizeof timing_);
        std::memcpy(velocity_, QBDSP::grooves_v[kGrooveRow], sizeof velocity_);
        std::fill(std::begin(QBDSP::grooves_t[kGrooveRow]), std::end(QBDSP::grooves_t[kGrooveRow]), 0.0f);
        std::fill(std::begin(QBDSP::grooves_v[kGrooveRow]), std::end(QBDSP::grooves_v[kGrooveRow]), 1.0f);
    }
    ~GrooveRowGuard() {
        std::memcpy(QBDSP::grooves_t[kGrooveRow], timing_, sizeof timing_);
        std::memcpy(QBDSP::grooves_v[kGrooveRow], velocity_, sizeof velocity_);
    }

private:
    float timing_[64];
    float velocity_[64];
};

// Frames from the pattern start at which each note-on of one bar was sent.
// Stretches of 750 frames: an eighth of a step, exact in binary, so the
// clock adds up without rounding.
std::vector<int64_t> startFrames(QBDSP& engine, int steps = 18, int stretchFrames = 750) {
    std::vector<int64_t> frames;
    const int stretches = int(steps * kStepFrames) / stretchFrames;
    for (const MidiOut& e : noteOns(runSequencer(engine, stretches, stretchFrames))) frames.push_back(e.time);
    return frames;
}

TEST(StepScan, StartTimesFollowSwingGrooveAndShifts) {
    GrooveRowGuard groove;
    struct Case {
        const char* name;
        int step;
        float swing;
        float groove;    // this step's entry of the groove row, full amount
        double shift;    // the step's own shift
        float timeShift; // the part's
        double expectedStep;
    };
    const Case cases[] = {
        {"straight", 4, 0, 0, 0, 0, 4},
        {"swing 0.5 leaves an even step", 4, 0.5f, 0, 0, 0, 4},
        {"swing 0.5 delays an odd step by 0.4", 5, 0.5f, 0, 0, 0, 5.4},
        {"groove and shift", 6, 0, 0.25f, 0.25, 0, 6.5},
        {"shift 0.9 plus groove 0.3 clamped to one step", 6, 0, 0.3f, 0.9, 0, 7},
        {"part time shift", 6, 0, 0, 0, 0.5f, 6.5},
        {"early step found from the step before", 4, 0, 0, -0.5, 0, 3.5},
        {"early beyond one step clamped", 4, 0, -0.5f, -0.9, 0, 3},
        {"a whole step late over the pattern end", 15, 0, 0, 1.0, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = makeNoteEngine();
        engine->patternParams.swing = c.swing;
        one_part_param& part = engine->partRecord(3);
        part.grooveType = kGrooveRow;
        part.grooveAmount_time = 1;
        part.timeShift = c.timeShift;
        QBDSP::grooves_t[kGrooveRow][c.step] = c.groove;
        setStep(*engine, 3, c.step, {60}).shift = c.shift;
        placeClock(*engine, 0);

        const auto frames = startFrames(*engine);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_NEAR(double(frames[0]), c.expectedStep * kStepFrames, 1.0);
        QBDSP::grooves_t[kGrooveRow][c.step] = 0;
    }
}

TEST(StepScan, StepsOfLaterPagesAndShorterParts) {
    auto engine = makeNoteEngine();
    engine->patternParams.patternLength = 2;
    setStep(*engine, 0, 20, {60});                // page 1, step 4
    engine->partRecord(1).lastStep = 12;
    setStep(*engine, 1, 16, {61});                // page 1, step 0 of a 12-step part
    setStep(*engine, 1, 12, {62});                // beyond the part's last step: never plays
    placeClock(*engine, 0);

    const auto ons = noteOns(runSequencer(*engine, 40 * 8, 750));  // 40 steps
    ASSERT_EQ(ons.size(), 3u);
    EXPECT_EQ(ons[0], (MidiOut{int64_t(12 * kStepFrames), 0x91, 61, 100, 1}));
    EXPECT_EQ(ons[1], (MidiOut{int64_t(20 * kStepFrames), 0x90, 60, 100, 0}));
    EXPECT_EQ(ons[2].note, 61);  // the 12-step part's second page comes round again at step 36
    EXPECT_EQ(ons[2].time, int64_t(36 * kStepFrames));
}

TEST(StepScan, StretchesLongerThanAStepMissNoStep) {
    auto engine = makeNoteEngine();
    auto& pattern = engine->patternParams;
    pattern.stepsPerBeat = 8;  // "8x2" at a fast tempo: 1000 frames per step
    pattern.beatsPerBar = 2;
    engine->kTIME = 1000;
    for (int s = 0; s < 16; ++s) setStep(*engine, 0, s, {s});
    engine->partRecord(0).notes[5].shift = -0.9;
    engine->partRecord(0).notes[9].shift = 0.9;
    placeClock(*engine, 0);

    const auto ons = noteOns(runSequencer(*engine, 4, 4096));
    ASSERT_GE(ons.size(), 16u);
    for (int s = 0; s < 16; ++s) {
        const double expected = s == 5 ? 4.1 : s == 9 ? 9.9 : s;
        EXPECT_EQ(ons[s].note, s);
        EXPECT_NEAR(double(ons[s].time), expected * 1000, 1.0) << s;
    }
}

TEST(StepScan, PagesStayInsideThePattern) {
    struct Case {
        const char* name;
        int patternLength;
        uint64_t cursorPage;
        int lastStep;
        int expectedNote;
    };
    // Each page's step 0 carries the page number as its note.
    const Case cases[] = {
        {"page beyond a shortened pattern", 2, 7, 16, 1},
        {"page far beyond", 2, 200, 16, 0},
        {"stored pattern length 0", 0, 3, 16, 0},
        {"stored last step 0", 8, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = makeNoteEngine();
        for (int page = 0; page < 8; ++page) setStep(*engine, 0, 16 * page, {page});
        engine->patternParams.patternLength = c.patternLength;
        one_part_param& part = engine->partRecord(0);
        part.lastStep = c.lastStep;
        part.cursor = 0;
        part.cursor_page = c.cursorPage;
        engine->kCursorIncrementSteps = 0.5;
        engine->scanSteps();
        const auto ons = noteOns(test::takeMidi(*engine));
        ASSERT_EQ(ons.size(), 1u);
        EXPECT_EQ(ons[0].note, c.expectedNote);
    }
}

TEST(StepScan, PreRollStartsExactlyAtStepZero) {
    auto engine = makeNoteEngine();
    setStep(*engine, 0, 0, {60});
    setStep(*engine, 0, 127, {70});  // the pattern's last step is not played before the start
    engine->partRecord(0).cursor = -1.5;  // as the clock sets cursors during the pre-roll
    engine->timelineBeatCursor = -1.5 / 4;
    engine->kCursorIncrementSteps = 2;
    engine->scanSteps();
    const auto ons = noteOns(test::takeMidi(*engine));
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].note, 60);
    EXPECT_EQ(ons[0].time, int64_t(1.5 * kStepFrames));
}

TEST(StepScan, OnlyAudibleRunningPartsPlay) {
    auto engine = makeNoteEngine();
    for (int p = 0; p < 4; ++p) setStep(*engine, p, 0, {60 + p});
    setStep(*engine, 4, 0, {64}).busy = true;  // being rewritten
    engine->partRecord(1).muted = 1;
    auto playedParts = [&] {
        placeClock(*engine, 0);
        engine->kCursorIncrementSteps = 1;
        engine->scanSteps();
        std::string parts;
        for (const MidiOut& e : noteOns(test::takeMidi(*engine))) parts += char('0' + e.cable);
        for (one_voice& v : engine->tavVoice) v.on = v.armed = false;
        return parts;
    };
    EXPECT_EQ(playedParts(), "023");
    engine->solo = (1u << 1) | (1u << 3);  // a solo overrides mutes
    EXPECT_EQ(playedParts(), "13");
    engine->solo = 0;
    engine->positiveBeat = false;
    EXPECT_EQ(playedParts(), "");
    engine->positiveBeat = true;
    engine->playMode = 3;  // paused
    EXPECT_EQ(playedParts(), "");
}

// A front panel whose Shift key the test holds.
class PanelUnit : public AudioUnitServices {
public:
    plist::Dictionary settings;
    test::RecordingFrontPanel panel;
    bool shown = true;
    plist::Dictionary& unitSettings() override { return settings; }
    FrontPanelServices* mainlayer() override { return shown ? &panel : nullptr; }
};

// Plays step 0 of part 0 once per pass and reports the passes it sounded on,
// as "x" (played) and "." (silent).
std::string passesPlayed(QBDSP& engine, int cond, int passes) {
    setStep(engine, 0, 0, {60}).cond = cond;
    std::string played;
    for (int pass = 0; pass < passes; ++pass) {
        engine.patternParams.pass = pass;
        placeClock(engine, 0);
        engine.kCursorIncrementSteps = 1;
        engine.scanSteps();
        played += noteOns(test::takeMidi(engine)).empty() ? '.' : 'x';
        for (one_voice& v : engine.tavVoice) v.on = v.armed = false;
    }
    return played;
}

int kindOf(int kind, int n = 0, int m = 0) { return kind << 8 | m << 4 | n; }

TEST(StepConditions, PassPatterns) {
    struct Case {
        const char* name;
        int cond;
        const char* expected;
    };
    const Case cases[] = {
        {"always", 0, "xxxxxxxx"},
        {"1st", kindOf(5), "x......."},
        {"!1st", kindOf(6), ".xxxxxxx"},
        {"1:4", kindOf(9, 1, 4), "x...x..."},
        {"3:4", kindOf(9, 3, 4), "..x...x."},
        {"!1:4", kindOf(10, 1, 4), ".xxx.xxx"},
        {"1:0 has no period to divide by", kindOf(9, 1, 0), "xxxxxxxx"},
        {"!2:0", kindOf(10, 2, 0), "xxxxxxxx"},
        {"unknown kind plays", kindOf(11), "xxxxxxxx"},
        {"negative plays", -3, "xxxxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = makeNoteEngine();
        EXPECT_EQ(passesPlayed(*engine, c.cond, 8), c.expected);
    }
}

TEST(StepConditions, ProbabilityPlaysTheComplementShare) {
    auto engine = makeNoteEngine();
    engine->random.seed(1234);
    const std::string played = passesPlayed(*engine, 30, 2000);
    const auto plays = std::count(played.begin(), played.end(), 'x');
    EXPECT_NEAR(double(plays) / 2000.0, 0.70, 0.04);
    EXPECT_EQ(passesPlayed(*engine, 100, 50), std::string(50, '.'));
}

TEST(StepConditions, PrevAndNeighbourPartReadTheLastOutcome) {
    auto engine = makeNoteEngine();
    // Part 0: step 0 "1st" decides; step 1 "Prev", step 2 "!Prev" follow it.
    // Part 1: steps 0 and 1 follow part 0 through "NPar" and "!NPar".
    setStep(*engine, 0, 0, {60}).cond = kindOf(5);
    setStep(*engine, 0, 1, {61}).cond = kindOf(1);
    setStep(*engine, 0, 2, {62}).cond = kindOf(2);
    setStep(*engine, 1, 0, {63}).cond = kindOf(3);
    setStep(*engine, 1, 1, {64}).cond = kindOf(4);
    auto notesOfPass = [&](int pass) {
        engine->patternParams.pass = pass;
        placeClock(*engine, 0);
        engine->kCursorIncrementSteps = 2.5;
        engine->scanSteps();
        std::vector<int> notes;
        for (const MidiOut& e : noteOns(test::takeMidi(*engine))) notes.push_back(e.note);
        std::sort(notes.begin(), notes.end());
        return notes;
    };
    EXPECT_EQ(notesOfPass(0), (std::vector<int>{60, 61, 63}));
    EXPECT_EQ(notesOfPass(1), (std::vector<int>{62, 64}));
}

// "Fill" follows the SHIFT state the panel writes into the engine; the
// render thread never asks the panel itself, whatever the panel would say.
TEST(StepConditions, FillFollowsTheShiftStateThePanelWrites) {
    auto engine = makeNoteEngine();
    PanelUnit unit;
    EXPECT_EQ(passesPlayed(*engine, kindOf(7), 1), ".");  // no panel: Shift is not held
    EXPECT_EQ(passesPlayed(*engine, kindOf(8), 1), "x");
    engine->audioUnit = &unit;
    engine->panelShiftHeld = true;
    EXPECT_EQ(passesPlayed(*engine, kindOf(7), 2), "xx");
    EXPECT_EQ(passesPlayed(*engine, kindOf(8), 2), "..");
    engine->panelShiftHeld = false;
    unit.panel.shift = true;  // what the panel would answer is not asked
    EXPECT_EQ(passesPlayed(*engine, kindOf(7), 2), "..");
    EXPECT_EQ(passesPlayed(*engine, kindOf(8), 1), "x");
}

TEST(StepConditions, AStepBeyondThePatternEndCountsForTheNextPass) {
    auto engine = makeNoteEngine();
    setStep(*engine, 0, 0, {60}).cond = kindOf(5);   // "1st"
    setStep(*engine, 1, 0, {61}).cond = kindOf(6);   // "!1st"
    placeClock(*engine, 15.5);                       // pass 0, half a step before the bar ends
    const auto ons = noteOns(runSequencer(*engine, 1, 6000));
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].note, 61);
}

TEST(StepTrigger, RollsSpreadHitsAndRampVelocity) {
    struct Case {
        const char* name;
        int stroke;
        std::vector<int> velocities;
    };
    const Case cases[] = {
        {"four hits, no ramp", 3, {100, 100, 100, 100}},
        {"falling ramp of depth 0.12", 3 | 2 << 2, {100, 71, 42, 13}},
        {"rising ramp of depth 0.12", 3 | 1 << 2, {12, 41, 70, 99}},
        {"rising ramp of depth 0.37", 3 | 1 << 2 | 1 << 4, {37, 58, 79, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = makeNoteEngine();
        setStep(*engine, 2, 0, {60}).stroke = c.stroke;
        engine->triggerStep(engine->partRecord(2), 0, 100, 0, 0);

        const auto voices = test::startedVoices(*engine);
        ASSERT_EQ(voices.size(), 4u);
        const auto midi = test::takeMidi(*engine);
        ASSERT_EQ(midi.size(), 8u);
        for (int hit = 0; hit < 4; ++hit) {
            const int start = 100 + 1500 * hit;
            EXPECT_EQ(voices[hit]->noteStartOffset, start);
            EXPECT_EQ(voices[hit]->noteEndOffset, start + 1499);  // released just before the next hit
            EXPECT_EQ(voices[hit]->velocity, c.velocities[hit]);
            EXPECT_EQ(noteOns(midi)[hit], (MidiOut{start, 0x92, 60, uint8_t(c.velocities[hit]), 2}));
        }
        EXPECT_EQ(midi[1], (MidiOut{100 + 1469, 0x82, 60, uint8_t(c.velocities[0]), 2}));  // at 98 % of the hit
    }
}

TEST(StepTrigger, DegenerateRolls) {
    struct Case {
        const char* name;
        int stroke;
        float noteLength;
        size_t expectedHits;
    };
    const Case cases[] = {
        {"one hit with a rising ramp does not divide", 1 << 2, 1, 1},
        {"one hit with a falling ramp does not divide", 2 << 2 | 3 << 4, 1, 1},
        {"hits shorter than a frame are not played", 3, 0.0005f, 0},  // 3 frames for 4 hits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = makeNoteEngine();
        engine->partRecord(0).noteLength = c.noteLength;
        setStep(*engine, 0, 0, {60}).stroke = c.stroke;
        engine->triggerStep(engine->partRecord(0), 0, 0, 0, 0);
        EXPECT_EQ(test::startedVoices(*engine).size(), c.expectedHits);
        EXPECT_EQ(noteOns(test::takeMidi(*engine)).size(), c.expectedHits);
    }
}

TEST(StepTrigger, NoteSlotsWithAndWithoutRoll) {
    struct Case {
        const char* name;
        int stroke;
        int slot;
        std::vector<std::pair<int, int>> expected;  // note, start
    };
    const Case cases[] = {
        {"both notes of a step", 0, 0, {{60, 0}, {64, 0}}},
        {"a roll plays the first note on each hit", 1, 0, {{60, 0}, {60, 3000}}},
        {"preview of slot 3", 0, 3, {{64, 0}}},
        {"preview of a rolled step plays one hit", 1, 3, {{64, 0}}},
        {"preview of an empty slot", 0, 2, {}},
        {"reversed single hit plays one note", -2, 0, {{60, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = makeNoteEngine();
        setStep(*engine, 0, 0, {60, -1, 64}).stroke = c.stroke;
        engine->triggerStep(engine->partRecord(0), 0, 0, c.slot, 0);
        std::vector<std::pair<int, int>> played;
        for (const one_voice* v : test::startedVoices(*engine)) played.emplace_back(v->note, v->noteStartOffset);
        EXPECT_EQ(played, c.expected);
    }
}

TEST(StepTrigger, LengthVelocityAndStoredData) {
    GrooveRowGuard groove;
    QBDSP::grooves_v[kGrooveRow][0] = 0.5f;
    struct Case {
        const char* name;
        int velocity;
        double length;
        float noteLength;
        float correction;
        int slice;
        int grooveType;
        float grooveAmount;
        int expectedKey;  // -1: nothing plays
        int expectedVelocity;
        int expectedFrames;
    };
    const Case cases[] = {
        {"one step", 100, 1, 1, 0, 0, kGrooveRow, 0, 60, 100, 6000},
        {"half length factor", 100, 2, 0.5f, 0, 0, kGrooveRow, 0, 60, 100, 6000},
        {"groove correction shortens", 100, 2, 1, 0.25f, 0, kGrooveRow, 0, 60, 100, 10500},
        {"short step is not shortened below itself", 100, 0.5, 1, 0.25f, 0, kGrooveRow, 0, 60, 100, 3000},
        {"groove velocity at full amount", 100, 1, 1, 0, 0, kGrooveRow, 1, 60, 50, 6000},
        {"slice in the key", 100, 1, 1, 0, 3, kGrooveRow, 0, 60 | 3 << 8, 100, 6000},
        {"stored velocity above range", 1000, 1, 1, 0, 0, kGrooveRow, 0, 60, 127, 6000},
        {"stored negative velocity ends instead", -5, 1, 1, 0, 0, kGrooveRow, 0, -1, 0, 0},
        {"stored slice beyond the table", 100, 1, 1, 0, 40, kGrooveRow, 0, 60, 100, 6000},
        {"stored negative slice", 100, 1, 1, 0, -2, kGrooveRow, 0, 60, 100, 6000},
        {"stored groove beyond the tables", 100, 1, 1, 0, 0, 999, 0, 60, 100, 6000},
        {"zero length", 100, 0, 1, 0, 0, kGrooveRow, 0, -1, 0, 0},
        {"stored length NaN", 100, std::numeric_limits<double>::quiet_NaN(), 1, 0, 0, kGrooveRow, 0, -1, 0, 0},
        {"stored huge length held to the pattern", 100, 1e300, 1, 0, 0, kGrooveRow, 0, 60, 100, 128 * 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = makeNoteEngine();
        one_part_param& part = engine->partRecord(0);
        part.noteLength = c.noteLength;
        part.grooveType = c.grooveType;
        part.grooveAmount_vel = c.grooveAmount;
        one_note& step = setStep(*engine, 0, 0, {60}, c.velocity, c.length);
        step.slice = c.slice;
        engine->triggerStep(part, 0, 0, 0, c.correction);
        const auto voices = test::startedVoices(*engine);
        if (c.expectedKey < 0) {
            EXPECT_TRUE(voices.empty());
            continue;
        }
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_EQ(voices[0]->note, c.expectedKey);
        EXPECT_EQ(voices[0]->velocity, c.expectedVelocity);
        EXPECT_EQ(voices[0]->noteEndOffset, c.expectedFrames);
        EXPECT_EQ(noteOns(test::takeMidi(*engine))[0].note, 60);
    }
}

TEST(StepTrigger, RandomVelocityStaysInRange) {
    auto engine = makeNoteEngine();
    engine->random.seed(7);
    engine->partRecord(0).random_vel = 1;
    setStep(*engine, 0, 0, {60}, 100);
    int lowest = 127, highest = 0;
    for (int i = 0; i < 500; ++i) {
        engine->triggerStep(engine->partRecord(0), 0, 0, 0, 0);
        for (const MidiOut& e : noteOns(test::takeMidi(*engine))) {
            lowest = std::min<int>(lowest, e.velocity);
            highest = std::max<int>(highest, e.velocity);
        }
        for (one_voice& v : engine->tavVoice) v.on = v.armed = false;
    }
    EXPECT_EQ(highest, 127);
    EXPECT_LT(lowest, 20);

    engine->partRecord(0).random_vel = 1e30f;  // a stored amount far out of range
    engine->partRecord(0).grooveAmount_vel = -1e30f;
    engine->triggerStep(engine->partRecord(0), 0, 0, 0, 0);
    for (const MidiOut& e : noteOns(test::takeMidi(*engine))) EXPECT_LE(e.velocity, 127);
}

// A groove file image: 16 note-ons, note n at tick 24 n + shift[n] (division 96).
std::vector<uint8_t> sixteenNoteGroove(const int (&shift)[16], const int (&velocity)[16]) {
    std::vector<uint8_t> smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
    int tick = 0;
    for (int n = 0; n < 16; ++n) {
        const int at = 24 * n + shift[n];
        smf.insert(smf.end(), {uint8_t(at - tick), 0x90, 36, uint8_t(velocity[n])});
        tick = at;
    }
    smf.insert(smf.end(), {0, 0xFF, 0x2F, 0});
    return smf;
}

TEST(StepScan, SixteenNoteGrooveRepeatsOverEightPages) {
    GrooveRowGuard guard;
    const int shift[16] = {0, 6, 0, 12, 0, 6, 0, 12, 0, 6, 0, 12, 0, 6, 0, 12};
    const int velocity[16] = {127, 64, 100, 80, 127, 64, 100, 80, 127, 64, 100, 80, 127, 64, 100, 80};
    loadGroove(sixteenNoteGroove(shift, velocity), kGrooveRow);

    auto engine = makeNoteEngine();
    engine->patternParams.patternLength = 8;
    one_part_param& part = engine->partRecord(0);
    part.grooveType = kGrooveRow;
    part.grooveAmount_time = 1;
    part.grooveAmount_vel = 1;
    const int indices[] = {3, 51, 115};  // step 3 of pages 0, 3 and 7
    for (int index : indices) setStep(*engine, 0, index, {60});
    placeClock(*engine, 0);

    const auto ons = noteOns(runSequencer(*engine, 128 * 8, 750));
    ASSERT_EQ(ons.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(double(ons[i].time), (indices[i] + 0.5) * kStepFrames, 1.0);  // 12 ticks late
        EXPECT_EQ(ons[i].velocity, int(80.0f / 127.0f * 100.0f));
    }
}

TEST(StepScan, APatternPlaysOnTheRenderersClock) {
    test::RenderSession session;
    QBDSP& e = session.e();
    e.patternParams.swing = 0.5f;
    for (int p : {0, 3}) {
        e.partRecord(p).polyphonic = 1;
        e.partRecord(p).noteLength = 1;
    }
    setStep(e, 0, 0, {36});
    setStep(e, 0, 5, {38});                      // odd: swung by 0.4 steps
    setStep(e, 0, 8, {42}).stroke = 3;           // a roll of four hits
    setStep(e, 0, 12, {46}).cond = kindOf(5);    // "1st"
    setStep(e, 3, 4, {60, 64});
    session.startAt(0);
    session.render(2 * test::kFramesPerBar - 8, 512);

    std::vector<MidiOut> ons;
    for (int i = 0; i < session.host.midiCount; ++i) {
        const auto& m = session.host.midi[size_t(i)];
        if ((m.bytes[0] & 0xF0) == 0x90) ons.push_back({m.sampleTime, m.bytes[0], m.bytes[1], m.bytes[2], m.cable});
    }
    std::sort(ons.begin(), ons.end(), [](const MidiOut& a, const MidiOut& b) {
        return a.time != b.time ? a.time < b.time : a.note < b.note;
    });
    std::vector<std::pair<int64_t, int>> expected;
    for (int bar = 0; bar < 2; ++bar) {
        const int64_t at = bar * int64_t(test::kFramesPerBar);
        for (auto [frame, note] : {std::pair<int64_t, int>{0, 36}, {24000, 60}, {24000, 64}, {32400, 38},
                                   {48000, 42}, {49500, 42}, {51000, 42}, {52500, 42}})
            expected.emplace_back(at + frame, note);
        if (bar == 0) expected.emplace_back(72000, 46);
    }
    ASSERT_EQ(ons.size(), expected.size());
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i].note, expected[i].second) << i;
        EXPECT_NEAR(double(ons[i].time), double(expected[i].first), 1.0) << i;  // the clock truncates to frames
    }
    EXPECT_EQ(ons[1].status, 0x93);  // part 3 on its own channel and output
    EXPECT_EQ(ons[1].cable, 3);
}

TEST(StepScan, RendersWithoutAllocating) {
    GrooveRowGuard guard;
    auto engine = makeNoteEngine();
    PanelUnit unit;
    engine->audioUnit = &unit;
    engine->patternParams.swing = 0.3f;
    for (int p = 0; p < kParts; ++p) {
        engine->partRecord(p).random_vel = 0.2f;
        engine->partRecord(p).grooveType = kGrooveRow;
        for (int s = 0; s < 16; s += 2) setStep(*engine, p, s, {60, 64, 67}).stroke = s % 4 == 0 ? 3 | 2 << 2 : 0;
        engine->partRecord(p).notes[2].cond = 30;
        engine->partRecord(p).notes[6].cond = kindOf(7);
        engine->partRecord(p).notes[10].cond = kindOf(9, 1, 2);
    }
    placeClock(*engine, 0);
    test::AllocationCounter allocations;
    for (int s = 0; s < 16 * 12; ++s) {
        engine->kCursorIncrementSteps = 500 / kStepFrames;
        engine->scanSteps();
        for (auto& entry : engine->outEvents) entry.on = 0;  // as the host hand-over frees them
        for (int p = 0; p < kParts; ++p) engine->partRecord(p).cursor += 500 / kStepFrames;
    }
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tonvaro
