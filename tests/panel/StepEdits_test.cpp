/*
 * Checks the edits on a pattern's steps: transposing, quantizing, shifting, cloning a bar and
 * growing a pattern to more bars. The first four work on plain step arrays, filled so that a
 * step's note tells where it came from; growing works on the parts of an engine. A bar takes 16
 * slots in the array even when it has fewer steps, so bar b starts at b × 16.
 */
#include "panel/StepEdits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "engine/core/QBDSP.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

// Fills only the first note slot; the others keep their default of -1, which means empty.
one_note noteStep(int note, double len = 1) {
    one_note step;
    step.midinote[0] = int8_t(note);
    step.on = true;
    step.vel = 100;
    step.len = len;
    return step;
}

// Steps numbered by their first note (note = index + 1), on 16 steps per bar.
std::array<one_note, 128> numberedSteps(int count) {
    // Steps from count onwards stay off and without a note, so a shift that reaches too far is
    // visible.
    std::array<one_note, 128> steps{};
    for (int i = 0; i < count; ++i) steps[size_t(i)] = noteStep(i + 1);
    return steps;
}

bool sameSteps(const std::array<one_note, 128>& a, const std::array<one_note, 128>& b) {
    return std::memcmp(a.data(), b.data(), sizeof(a)) == 0;
}

int noteAt(const std::array<one_note, 128>& steps, int i) { return steps[size_t(i)].midinote[0]; }

TEST(StepEdits, TransposeWrapsAndLeavesEmptySlotsAndOffSteps) {
    std::array<one_note, 3> steps{noteStep(127), noteStep(0), noteStep(60)};
    steps[0].midinote[1] = 5;
    steps[2].on = false;
    // 127 wraps to 0 and the second slot goes from 5 to 6, while the empty slot and the step that
    // is off stay as they are.
    transposeSteps(steps, +1);
    EXPECT_EQ(steps[0].midinote[0], 0);
    EXPECT_EQ(steps[0].midinote[1], 6);
    EXPECT_EQ(steps[0].midinote[2], -1);
    EXPECT_EQ(steps[2].midinote[0], 60);
    // The middle step was raised from 0 to 1, so two steps down pass 0 and wrap to 127.
    transposeSteps(steps, -1);
    transposeSteps(steps, -1);
    EXPECT_EQ(steps[1].midinote[0], 127);
    EXPECT_FALSE(steps[0].busy);
}

TEST(StepEdits, QuantizeChoices) {
    struct Case {
        QuantizeChoice choice;
        double len, shift, wantLen, wantShift;
    };
    // A length of 0.4 becomes 1, not 0, and 2.5 rounds up to 3. Length leaves the shift alone,
    // Start clears it and leaves the length, and the last choice does both.
    for (const Case& c : {Case{QuantizeChoice::Length, 0.4, 0.3, 1, 0.3}, Case{QuantizeChoice::Length, 2.5, 0, 3, 0},
                          Case{QuantizeChoice::Start, 2.5, -0.4, 2.5, 0},
                          Case{QuantizeChoice::StartAndLength, 1.49, 0.2, 1, 0}}) {
        std::array<one_note, 1> steps{noteStep(60, c.len)};
        steps[0].shift = c.shift;
        quantizeSteps(steps, c.choice);
        EXPECT_DOUBLE_EQ(steps[0].len, c.wantLen);
        EXPECT_DOUBLE_EQ(steps[0].shift, c.wantShift);
        EXPECT_FALSE(steps[0].busy);
    }
}

TEST(StepEdits, ShiftRightAndLeftOnSixteenSteps) {
    auto steps = numberedSteps(16);
    shiftSteps(steps, 1, 16, +1);
    EXPECT_EQ(noteAt(steps, 0), 16);
    EXPECT_EQ(noteAt(steps, 1), 1);
    EXPECT_EQ(noteAt(steps, 15), 15);
    EXPECT_EQ(noteAt(steps, 16), -1);  // outside the pattern: untouched
    // A shift left must exactly undo the shift right.
    shiftSteps(steps, 1, 16, -1);
    EXPECT_TRUE(sameSteps(steps, numberedSteps(16)));
}

TEST(StepEdits, ShiftWithTwelveStepsPerBar) {
    auto steps = numberedSteps(12);
    shiftSteps(steps, 1, 12, +1);
    EXPECT_EQ(noteAt(steps, 0), 12);  // step 11 moves to step 0
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(noteAt(steps, i), i) << i;
    EXPECT_FALSE(steps[12].on);
    EXPECT_EQ(noteAt(steps, 12), -1);

    // Two bars of 12: the pushed-out step of each bar opens the next bar.
    std::array<one_note, 128> two{};
    // Bar 0 holds notes 1 to 12 and bar 1 holds 21 to 32, with slots 12 to 15 of both bars empty.
    for (int b = 0; b < 2; ++b)
        for (int s = 0; s < 12; ++s) two[size_t(b * 16 + s)] = noteStep(b * 20 + s + 1);
    shiftSteps(two, 2, 12, +1);
    EXPECT_EQ(noteAt(two, 16), 12);  // bar 0's step 11
    EXPECT_EQ(noteAt(two, 0), 32);   // bar 1's step 11
    EXPECT_EQ(noteAt(two, 17), 21);
    shiftSteps(two, 2, 12, -1);
    // Back in place after the opposite shift, with the unused slots still empty.
    for (int b = 0; b < 2; ++b)
        for (int s = 0; s < 16; ++s)
            EXPECT_EQ(noteAt(two, b * 16 + s), s < 12 ? b * 20 + s + 1 : -1) << b << ":" << s;
}

TEST(StepEdits, CloneBarCopiesTheBarOverTheOthers) {
    auto steps = numberedSteps(48);
    cloneBarSteps(steps, 3, 1);
    // Step 4 of bar 1 is index 20 and so note 21, now found in all three bars.
    for (int b = 0; b < 3; ++b) EXPECT_EQ(noteAt(steps, b * 16 + 4), 21) << b;
    auto one = numberedSteps(16);
    cloneBarSteps(one, 1, 0);
    EXPECT_TRUE(sameSteps(one, numberedSteps(16)));
}

TEST(StepEdits, GrowthSourceBars) {
    // Indexed by bar; entry 0 is not read, as the loop starts at 1. The source is the bar minus
    // the largest power of two within it: 6 - 4 = 2, 7 - 4 = 3.
    const int want[] = {0, 0, 0, 1, 0, 1, 2, 3};
    for (int bar = 1; bar < 8; ++bar) EXPECT_EQ(growthSourceBar(bar), want[bar]) << bar;
}

class GrowPatternTest : public ::testing::Test {
protected:
    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();

    // Returns a reference, so tests write straight into the engine's own record.
    one_part_param& part(int p) { return engine->partRecord(p); }
};

TEST_F(GrowPatternTest, OneBarGrowsToFourAsCopiesOfBarsZeroZeroAndOne) {
    for (int p = 0; p < 16; ++p)
        for (int s = 0; s < 128; ++s) part(p).notes[s] = one_note{};
    part(2).notes[3] = noteStep(40);
    ASSERT_TRUE(growPattern(*engine, 1, 4));
    for (int bar = 0; bar < 4; ++bar) EXPECT_EQ(part(2).notes[bar * 16 + 3].midinote[0], 40) << bar;
    // Index 67 lies in the fifth bar, beyond the four asked for, and stays empty.
    EXPECT_FALSE(part(2).notes[64 + 3].on);
}

TEST_F(GrowPatternTest, NotesInTheNewBarsBlockTheCopy) {
    for (int p = 0; p < 16; ++p)
        for (int s = 0; s < 128; ++s) part(p).notes[s] = one_note{};
    part(0).notes[0] = noteStep(36);
    // Step 2 of bar 5, inside the bars to be added. One note in one part stops the copy for the
    // others too, so part 0 gets nothing in bar 4.
    part(9).notes[5 * 16 + 2] = noteStep(50);
    EXPECT_FALSE(growPattern(*engine, 4, 8));
    EXPECT_FALSE(part(0).notes[64].on);
    // Going from four bars to two is no growth and returns false.
    EXPECT_FALSE(growPattern(*engine, 4, 2));
}

}  // namespace
}  // namespace tonvaro
