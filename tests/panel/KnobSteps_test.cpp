/*
 * Checks how turning a knob by some detents changes a value, a list row, a step position, a
 * pattern code or a field of a step. The stepping functions take a start value and a detent count
 * and return the new value; editStepField applies the same idea to a one_note in place and reports
 * whether the field could be edited. The cases concentrate on the edges: where a value stops,
 * where it wraps, and which codes are skipped between neighbours.
 */
#include "panel/KnobSteps.h"

#include <gtest/gtest.h>

#include "engine/core/QBParameters.h"
#include "engine/core/one_note.h"
#include "panel/StepCodes.h"

namespace tonvaro {
namespace {

TEST(StepCodes, StrokeCodesAreTheTwentySevenRollsAndTheThreeRamps) {
    const int rolls[] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 21, 22, 23, 25, 26, 27,
                         37, 38, 39, 41, 42, 43, 53, 54, 55, 57, 58, 59};
    std::vector<int> found;
    // The range goes past both ends of the table, so a wrongly accepted code beyond them would
    // show up.
    for (int v = -5; v <= 70; ++v)
        if (isStrokeCode(v) && v > 0) found.push_back(v);
    EXPECT_EQ(found, std::vector<int>(std::begin(rolls), std::end(rolls)));
    EXPECT_TRUE(isStrokeCode(-2) && isStrokeCode(0));
    EXPECT_FALSE(isStrokeCode(-3));
}

TEST(StepCodes, StrokeSteppingSkipsNonCodesAndStopsAtTheTableEnds) {
    struct Case { int start, detents, want; };
    // Detents count places in the ordered list of codes, not numbers: one up from 3 is 5, since 4
    // is no code. Below 1 come 0, -1 and -2, where the list ends.
    for (const Case& c : {Case{3, 1, 5}, Case{11, 1, 21}, Case{21, -1, 11}, Case{59, 1, 59}, Case{58, 5, 59},
                          Case{0, -1, -1}, Case{-2, -4, -2}, Case{1, -1, 0}, Case{43, 1000, 59}}) {
        EXPECT_EQ(steppedStroke(c.start, c.detents), c.want) << c.start << " + " << c.detents;
    }
}

// For example ratio(9, 2, 1) = 2304 + 32 + 1 = 2337, written 1:2. Type 10 is the negated form of
// type 9.
int ratio(int type, int of, int m) { return type * 256 + of * 16 + m; }

TEST(StepCodes, ConditionStepping) {
    struct Case { int start, detents; bool fine; int want; };
    // A probability is stored as the percentage taken off, so turning down raises the code, by 10
    // or in fine mode by 1, up to 99. A coarse detent on a ratio walks through its first number
    // and then raises the second: 2:2 goes to 1:3. A fine detent changes the second number and
    // caps the first when it no longer fits, as 5:5 to 4:4 does.
    for (const Case& c : {
             Case{0, -1, false, 10},            // 90 %
             Case{0, 1, false, 256},            // "Prev"
             Case{5, 1, false, 0},              // below 0 from a probability: none
             Case{95, -1, false, 99},
             Case{50, -1, true, 51},
             Case{8 * 256, 1, false, ratio(9, 2, 1)},    // "!Fill" → 1:2
             Case{256, -1, false, 0},
             Case{ratio(9, 8, 8), 1, false, ratio(10, 2, 1)},  // 8:8 → !1:2
             Case{ratio(10, 8, 8), 1, false, ratio(10, 8, 8)},
             Case{ratio(9, 2, 2), 1, false, ratio(9, 3, 1)},
             Case{ratio(9, 3, 1), -1, false, ratio(9, 2, 2)},
             Case{ratio(9, 2, 1), -1, false, 8 * 256},
             Case{ratio(10, 2, 1), -1, false, ratio(9, 8, 8)},
             Case{ratio(9, 8, 5), 1, true, ratio(10, 2, 1)},
             Case{ratio(10, 8, 5), 1, true, ratio(10, 8, 5)},
             Case{ratio(10, 2, 2), -1, true, ratio(9, 8, 2)},
             Case{ratio(9, 2, 1), -1, true, 8 * 256},
             Case{ratio(9, 5, 5), -1, true, ratio(9, 4, 4)},
             Case{12345, 1, false, 256},  // a foreign value counts as none
         }) {
        EXPECT_EQ(steppedCondition(c.start, c.detents, c.fine), c.want)
            << c.start << " + " << c.detents << (c.fine ? " fine" : "");
    }
}

TEST(KnobSteps, ParameterValues) {
    const one_parameter* swing = patternParameterByNumber(1039);
    ASSERT_NE(swing, nullptr);
    // A coarse detent is 0.05, so 0.48 would reach 0.53 and is held at the maximum of 0.5. A fine
    // detent is 0.01.
    EXPECT_FLOAT_EQ(steppedParameterValue(*swing, 0.48f, 1, false), 0.5f);
    EXPECT_FLOAT_EQ(steppedParameterValue(*swing, 0.5f, 1, false), 0.5f);
    EXPECT_NEAR(steppedParameterValue(*swing, 0.48f, 1, true), 0.49f, 1e-6);
    EXPECT_EQ(steppedParameterValue(*swing, 0.05f, -1, false), 0.0f);
    EXPECT_NEAR(steppedParameterValue(*swing, 0, 1, false), 0.05f, 1e-6);
    one_parameter integer{};
    integer.kind = kInteger;
    integer.min = 0;
    integer.max = 7;
    integer.step = 1;
    EXPECT_EQ(steppedParameterValue(integer, 7, 1, false), 7);
    // The fraction is dropped, not rounded: rounding 2.7 would have led to 4.
    EXPECT_EQ(steppedParameterValue(integer, 2.7f, 1, false), 3);
}

TEST(KnobSteps, ListRowsWrapOrStop) {
    EXPECT_EQ(steppedListRow(9, 1, 10, false), 0);
    EXPECT_EQ(steppedListRow(9, 1, 10, true), 9);
    EXPECT_EQ(steppedListRow(0, -1, 10, false), 9);
    // -1 means no row is selected, and one detent up enters the list at its top. An empty list
    // gives -1 back.
    EXPECT_EQ(steppedListRow(-1, 1, 10, false), 0);
    EXPECT_EQ(steppedListRow(0, 1, 0, false), -1);
}

TEST(KnobSteps, EditStepStaysInsideTheRhythmAndThePattern) {
    // Each bar has 16 places, but a rhythm of 12 uses just the first 12. From step 11 the next one
    // is therefore 16, the start of the second bar, or 0 when there is one bar.
    EXPECT_EQ(steppedEditStep(11, 1, 12, 2), 16);
    EXPECT_EQ(steppedEditStep(11, 1, 12, 1), 0);
    EXPECT_EQ(steppedEditStep(0, -1, 16, 1), 15);
    EXPECT_EQ(steppedEditStep(16, -1, 12, 2), 11);
    EXPECT_EQ(steppedEditStep(5, 128, 16, 8), 5);  // no other step qualifies: stays
}

TEST(KnobSteps, PatternCodesThroughTheBanks) {
    // A code is the bank times 4096 plus the index. The host slot, -1000, sits between the last
    // bank that holds patterns and the user bank.
    const auto count = [](int32_t bank) { return bank == 0 ? 256 : bank == 1 ? 12 : bank == 3 ? 4 : 0; };
    EXPECT_EQ(steppedPatternCode(255, 1, false, count), 4096);
    EXPECT_EQ(steppedPatternCode(0, -1, false, count), -1000);
    EXPECT_EQ(steppedPatternCode(-1000, 1, false, count), 0);
    EXPECT_EQ(steppedPatternCode(-1000, -1, false, count), 3 * 4096 + 3);  // bank 4 is empty
    EXPECT_EQ(steppedPatternCode(4096 + 11, 1, false, count), 3 * 4096);   // bank 2 is empty
    EXPECT_EQ(steppedPatternCode(3 * 4096 + 3, 1, false, count), -1000);
    EXPECT_EQ(steppedPatternCode(20, 1, true, count), 30);
    // A step of ten that overshoots the bank lands on the first pattern of the next one; the
    // excess is not carried over.
    EXPECT_EQ(steppedPatternCode(250, 1, true, count), 4096);
}

TEST(KnobSteps, PatternCodesWithoutAHostSlotGoFromTheLastBankToTheUserBank) {
    const auto count = [](int32_t bank) { return bank == 0 ? 256 : bank == 1 ? 12 : bank == 3 ? 4 : 0; };
    EXPECT_EQ(steppedPatternCode(0, -1, false, count, false), 3 * 4096 + 3);  // bank 4 is empty
    EXPECT_EQ(steppedPatternCode(3 * 4096 + 3, 1, false, count, false), 0);
    EXPECT_EQ(steppedPatternCode(255, 1, false, count, false), 4096);
    // Only the user bank holds patterns: it wraps onto itself.
    const auto userOnly = [](int32_t bank) { return bank == 0 ? 256 : 0; };
    EXPECT_EQ(steppedPatternCode(0, -1, false, userOnly, false), 255);
    EXPECT_EQ(steppedPatternCode(255, 1, false, userOnly, false), 0);
}

one_note emptyStep() { return one_note{}; }

TEST(KnobSteps, NoteSlotOfAnEmptyStepTurnsItOnAndOff) {
    one_note step = emptyStep();
    // An empty slot holds -1, so one detent up gives note 0. That first note switches the step on
    // with length 1 and the default velocity; going back to -1 switches it off.
    ASSERT_TRUE(editStepField(step, {.field = 1, .detents = 1, .defaultVelocity = 90}));
    EXPECT_EQ(step.midinote[0], 0);
    EXPECT_TRUE(step.on);
    EXPECT_EQ(step.len, 1);
    EXPECT_EQ(step.vel, 90);
    editStepField(step, {.field = 1, .detents = -1});
    EXPECT_EQ(step.midinote[0], -1);
    EXPECT_FALSE(step.on);
    EXPECT_FALSE(step.busy);
    editStepField(step, {.field = 2, .detents = 200, .fine = true});
    EXPECT_EQ(step.midinote[1], 127);
}

TEST(KnobSteps, FieldsOfAnOnStep) {
    one_note step = emptyStep();
    step.on = true;
    step.midinote[0] = 60;
    step.vel = 5;
    step.len = 0.1;
    editStepField(step, {.field = 6, .detents = -1});
    // Velocity stops at 1 while the step is on, so turning down does not make it silent.
    EXPECT_EQ(step.vel, 1);
    editStepField(step, {.field = 5, .detents = -1});
    EXPECT_DOUBLE_EQ(step.len, 0.05);
    editStepField(step, {.field = 7, .detents = 30});
    EXPECT_DOUBLE_EQ(step.shift, 1);
    editStepField(step, {.field = 8, .detents = 1, .start = 3});
    EXPECT_EQ(step.stroke, 5);
    // Stroke and condition count from .start, not from the value in the step: the stroke is 5 by
    // now, yet the result is the code after 11.
    editStepField(step, {.field = 8, .detents = 1, .start = 11});
    EXPECT_EQ(step.stroke, 21);
    editStepField(step, {.field = 9, .detents = 1, .start = 0});
    EXPECT_EQ(step.cond, 256);
}

TEST(KnobSteps, SlicedStepsEditTheSliceOnTheSecondField) {
    one_note step = emptyStep();
    step.slice = 16;
    step.midinote[0] = 60;
    step.on = true;
    // Slices run from 1 to 16. At the top the edit still reports success although the value stays.
    EXPECT_TRUE(editStepField(step, {.field = 2, .detents = 1}));
    EXPECT_EQ(step.slice, 16);
    editStepField(step, {.field = 2, .detents = -20});
    EXPECT_EQ(step.slice, 1);
    // A third note has no meaning on a sliced step, so the call refuses and leaves the slot empty.
    // The first field still moves the note.
    EXPECT_FALSE(editStepField(step, {.field = 3, .detents = 1}));
    EXPECT_EQ(step.midinote[2], -1);
    editStepField(step, {.field = 1, .detents = 1});
    EXPECT_EQ(step.midinote[0], 61);
}

}  // namespace
}  // namespace tonvaro
