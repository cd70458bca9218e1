/*
 * Checks how keys played live become steps of the pattern. A note-on takes a slot in the engine's
 * recording pool, and the matching note-off works out step, length and shift from the clock,
 * writes the step and frees the slot. The helpers place the clock on a step, then play and release
 * a key at offsets given in steps. The tests cover the timing rules, the choice among a step's
 * four note slots, the situations in which nothing is written, and freedom from allocation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QBDSP.h"
#include "tests/engine/render/NoteTestEngine.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

using test::kStepFrames;
using test::makeNoteEngine;
using test::placeClock;

// The play mode in which note-ons reach the step recorder; WhatIsNotRecorded switches to mode 1
// and expects nothing to be written.
constexpr int kRecordingWhilePlaying = 5;

// An engine recording while playing, its clock on `step`.
std::unique_ptr<QBDSP> recordingEngine(double step, int quantize = 0, int patternLength = 1) {
    auto e = makeNoteEngine();
    e->playMode = kRecordingWhilePlaying;
    e->globals.SQuantize = quantize;
    e->patternParams.patternLength = patternLength;
    placeClock(*e, step);
    return e;
}

// Plays a key `late` steps into the stretch and holds it for `held` steps.
void playAndHold(QBDSP& e, int key, double late, double held, int source = 0, int part = 0) {
    // Offsets are frames counted from the step the clock was placed on, so a `late` of 0.3 starts
    // the key three tenths of a step after it.
    const auto on = int(late * kStepFrames);
    e.midiNoteON(key, 100, on, part, source);
    e.midiNoteOFF(key, 0, on + int(held * kStepFrames), part, source);
}

TEST(LiveRecording, TimingAndQuantisation) {
    struct Case {
        const char* name;
        double clockStep;
        int quantize;
        int source;
        double late, held;
        int patternLength;
        int expectedIndex;
        double expectedLength, expectedShift;
    };
    // A start is stored on the nearest step with the remainder as shift: 4.7 becomes step 5 with
    // -0.3. Pages have 16 steps, so with two pages 15.6 goes to step 16 and 31.6 wraps round to
    // step 0, both with -0.4. In the count-in case the key is held from step -2 to step 1, and
    // only the one step after the pattern start counts as length.
    const Case cases[] = {
        {"quantize 2 rounds the length", 4, 2, 0, 0, 2.6, 1, 4, 3, 0},
        {"quantize 2 keeps at least a step", 4, 2, 0, 0, 0.3, 1, 4, 1, 0},
        {"quantize 1 keeps the length", 4, 1, 0, 0.3, 2.5, 1, 4, 2.5, 0},
        {"quantize 0 keeps a late start as shift", 4, 0, 0, 0.3, 1, 1, 4, 1, 0.3},
        {"nearer the next step", 4, 0, 0, 0.7, 1, 1, 5, 1, -0.3},
        {"a source without timing is not shifted", 4, 0, 1, 0.3, 1, 1, 4, 1, 0},
        {"past the last step onto the next page", 15, 0, 0, 0.6, 1, 2, 16, 1, -0.4},
        {"past the last page onto the first", 31, 0, 0, 0.6, 1, 2, 0, 1, -0.4},
        {"during the count-in: the first step", -2, 0, 0, 0, 3, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = recordingEngine(c.clockStep, c.quantize, c.patternLength);
        // Leaves an old condition on the step about to be written. It must read 0 afterwards,
        // because a step that was off is reset and not merely given a new note.
        one_note& stale = e->partRecord(0).notes[c.expectedIndex];
        stale.cond = 300;
        playAndHold(*e, 60, c.late, c.held, c.source);
        const one_note& step = e->partRecord(0).notes[c.expectedIndex];
        EXPECT_TRUE(step.on);
        EXPECT_FALSE(step.busy);
        EXPECT_EQ(step.midinote[0], 60);
        EXPECT_EQ(step.vel, 100);
        EXPECT_EQ(step.cond, 0);
        EXPECT_NEAR(step.len, c.expectedLength, 1e-9);
        EXPECT_NEAR(step.shift, c.expectedShift, 1e-9);
        // The note-off must hand its slot back, or the pool would fill up after 64 recorded notes.
        for (const one_recording_note& slot : e->recordPool) EXPECT_FALSE(slot.active);
    }
}

TEST(LiveRecording, NoteSlotsOfAStep) {
    struct Case {
        const char* name;
        int polyphonic;
        bool stepOn;
        int key;
        std::vector<int> expectedNotes;
        int expectedSlice;
    };
    // Empty slots hold -1. The step starts with 60 and 67, so 64 goes into the third slot. Key 64
    // | 2 << 8 carries slice 2 above its low eight bits; it is split into note 64 and slice 2 and
    // clears the other slots.
    const Case cases[] = {
        {"another note takes the lowest empty slot", 1, true, 64, {60, 67, 64, -1}, 0},
        {"the same note keeps its slot", 1, true, 67, {60, 67, -1, -1}, 0},
        {"a monophonic part replaces", 0, true, 64, {64, -1, -1, -1}, 0},
        {"a step that was off starts afresh", 1, false, 64, {64, -1, -1, -1}, 0},
        {"a slice replaces and is stored", 1, true, 64 | 2 << 8, {64, -1, -1, -1}, 2},
        {"a full step gives slot 1", 1, true, 72, {72, 61, 62, 63}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = recordingEngine(4);
        e->partRecord(0).polyphonic = c.polyphonic;
        one_note& step = test::setStep(*e, 0, 4, {60, 67});
        // Key 72 marks the case that needs all four slots taken, so the step is filled again
        // before playing.
        if (c.key == 72) test::setStep(*e, 0, 4, {60, 61, 62, 63});
        // Set after the setStep calls, so the case has the final say on whether the step counts as
        // on.
        step.on = c.stepOn;
        playAndHold(*e, c.key, 0, 1);
        EXPECT_EQ(std::vector<int>(step.midinote, step.midinote + 4), c.expectedNotes);
        EXPECT_EQ(step.slice, c.expectedSlice);
    }
}

TEST(LiveRecording, WhatIsNotRecorded) {
    struct Case {
        const char* name;
        void (*setUp)(QBDSP&);
    };
    const Case cases[] = {
        {"not recording", [](QBDSP& e) { e.playMode = 1; }},
        {"song mode", [](QBDSP& e) { e.globals.SSongMode = 1; }},
        {"all 64 slots held", [](QBDSP& e) {
             // The pool is shared by the parts: 64 keys held on part 1 leave no slot for key 80 on
             // part 0.
             for (int i = 0; i < 64; ++i) e.startRecordingNote(i, 100, 0, 1, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = recordingEngine(4);
        c.setUp(*e);
        playAndHold(*e, 80, 0, 1);
        EXPECT_FALSE(e->partRecord(0).notes[4].on);
    }

    // A note-off at or before its note-on time writes nothing but frees the slot.
    auto e = recordingEngine(4);
    e->startRecordingNote(60, 100, 600, 0, 0);
    e->startRecordingNote(60, 100, 600, 0, 0);  // already held: one slot
    // Start and end are both at frame 600, so the note has no length. This single call must also
    // leave the pool empty, which shows that the repeated start above took no second slot.
    e->endRecordingNote(60, 600, 0);
    EXPECT_FALSE(e->partRecord(0).notes[4].on);
    for (const one_recording_note& slot : e->recordPool) EXPECT_FALSE(slot.active);
    e->endRecordingNote(61, 900, 0);  // never started: nothing
}

TEST(LiveRecording, AllocatesNothing) {
    auto e = recordingEngine(2, 2);
    test::AllocationCounter allocations;
    // Starts from 0.0 to 0.9 steps late on all 16 parts run both rounding directions under
    // quantize 2 while the counter watches.
    for (int i = 0; i < 100; ++i) playAndHold(*e, 40 + i % 50, 0.1 * (i % 10), 1.5, 0, i % 16);
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tonvaro
