/*
 * Checks the small rules behind the panel's controls, each a free function tested with plain
 * values and no panel. They turn a parameter and part into an address, decide when a gesture is
 * recorded and when a pass ends, and compute reset values, blink phases and solo masks. The
 * encoder rule differs from the rest in that its caller keeps the state, so its calls build on one
 * another.
 */
#include <gtest/gtest.h>

#include "panel/controls/BlinkPhase.h"
#include "panel/controls/EndlessEncoder.h"
#include "panel/controls/GestureRecording.h"
#include "panel/controls/KnobReset.h"
#include "panel/controls/PartAddress.h"
#include "panel/controls/SoloMask.h"

namespace tonvaro {
namespace {

TEST(ControlRules, PartParametersFollowTheCurrentPartUnlessLocked) {
    struct Case {
        int32_t parameter;
        bool locked;
        int32_t part;
        QBParam address;
    };
    // Each part has a block of 64 addresses, so parameter 5 on part 3 becomes 5 + 3 × 64 = 197. A
    // locked control stays at 5. Parameters 70 and 1026 lie beyond the first block and pass
    // unchanged, as does 0 on any part tried here.
    for (const Case& c : {Case{5, false, 3, 197}, Case{5, false, 0, 5}, Case{5, true, 3, 5}, Case{70, false, 3, 70},
                          Case{1026, false, 3, 1026}, Case{0, false, 3, 0}}) {
        EXPECT_EQ(controlAddress(c.parameter, c.locked, c.part), c.address) << c.parameter << " part " << c.part;
    }
}

TEST(ControlRules, OnlyAFreeGestureWhileRecordingIsRecorded) {
    EXPECT_TRUE(gestureRecords(5, false, true, 0));
    EXPECT_FALSE(gestureRecords(1, false, true, 0)) << "playing without recording";
    EXPECT_FALSE(gestureRecords(5, true, true, 0)) << "step editor open";
    EXPECT_FALSE(gestureRecords(5, false, false, 0)) << "control may not record";
    EXPECT_FALSE(gestureRecords(5, false, true, 1)) << "another control records";

    EXPECT_FALSE(recordingPassEnds(true, false, 0, false)) << "song mode";
    EXPECT_FALSE(recordingPassEnds(false, true, 1, true)) << "a pad plays in trigger mode";
    EXPECT_TRUE(recordingPassEnds(false, true, 0, true)) << "a held pad in mute mode plays nothing";
    EXPECT_TRUE(recordingPassEnds(false, false, 1, true)) << "controls that ignore the pads";
}

TEST(ControlRules, AResetShowsTheDefaultAsTheKnobTypeShowsValues) {
    EXPECT_EQ(shownResetValue(0, 2.75f), std::optional<float>(2.75f));
    EXPECT_EQ(shownResetValue(1, 2.75f), std::optional<float>(2.0f));
    EXPECT_EQ(shownResetValue(1, -2.75f), std::optional<float>(-2.0f)) << "cut toward zero";
    EXPECT_EQ(shownResetValue(2, 2.75f), std::nullopt) << "other types keep what they show";
}

TEST(ControlRules, BlinkPhasesLightSixteenOrThirtyTwoCountsAtATime) {
    struct Case {
        int mode, count, shift, shown;
    };
    // Mode 1 shows the value 3 during counts 16 to 31, mode 2 from 32 on. A shift of 1 makes the
    // phases twice as long: 32 then acts as 16 and lights mode 1, while 63 acts as 31 and leaves
    // mode 2 dark.
    for (const Case& c : {Case{1, 16, 0, 3}, Case{1, 31, 0, 3}, Case{1, 32, 0, 0}, Case{2, 32, 0, 3}, Case{2, 31, 0, 0},
                          Case{1, 32, 1, 3}, Case{2, 64, 1, 3}, Case{2, 63, 1, 0}}) {
        EXPECT_EQ(blinkphase::shownValue(c.mode, c.count, c.shift, 3), c.shown)
            << "mode " << c.mode << " count " << c.count << " shift " << c.shift;
    }
    EXPECT_TRUE(blinkphase::restartsCount(1, 2));
    EXPECT_FALSE(blinkphase::restartsCount(1, 1));
    EXPECT_FALSE(blinkphase::restartsCount(2, 0));
}

TEST(ControlRules, SoloIsExclusiveUnlessAdditive) {
    struct Case {
        uint32_t mask;
        int32_t part;
        bool wasOn, additive;
        uint32_t after;
    };
    // 0x28 has bits 3 and 5 set. Turning part 5 off additively leaves bit 3; without additive the
    // whole mask is cleared, part 3 included.
    for (const Case& c : {Case{0, 3, false, false, 1u << 3}, Case{1u << 3, 5, false, false, 1u << 5},
                          Case{1u << 3, 5, false, true, (1u << 3) | (1u << 5)}, Case{0x28, 5, true, true, 1u << 3},
                          Case{0x28, 5, true, false, 0}}) {
        EXPECT_EQ(soloMaskAfterPress(c.mask, c.part, c.wasOn, c.additive), c.after) << c.part;
    }
}

TEST(ControlRules, AbsoluteEncoderValuesTooCloseTogetherOnlyBecomeTheReference) {
    int32_t previous = 0;
    double last = 0;
    EXPECT_EQ(endless::absoluteSteps(10, previous, last, 1.0), 10) << "the first value counts from 0";
    // This value comes 0.005 after the first, too soon to count, yet 12 replaces 10 as the
    // reference. That is why the next call gives 13 - 12 = 1 and not 3.
    EXPECT_EQ(endless::absoluteSteps(12, previous, last, 1.005), 0);
    EXPECT_EQ(endless::absoluteSteps(13, previous, last, 1.025), 1);
    EXPECT_EQ(endless::absoluteSteps(13, previous, last, 2.0), 0);
    EXPECT_EQ(last, 1.025) << "a repeated value changes nothing";
}

}  // namespace
}  // namespace tonvaro
