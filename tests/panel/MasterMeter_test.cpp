/*
 * Checks the master meter's path from a sample value to a level and from a level to segment
 * opacities, including the peak that is held over a number of show calls. It also checks the
 * mixer's strip positions and the text and look of its bus buttons.
 */
#include <gtest/gtest.h>

#include "panel/MasterMeter.h"
#include "panel/MixerStrips.h"

namespace tonvaro::test {
namespace {

TEST(MasterMeter, LevelsFollowTheFifteenThresholds) {
    struct Case {
        double value;
        int32_t level;
    };
    // A level is reached only above its threshold: 1.0 is still 12 and 1.0001 is 13. Below the
    // lowest threshold the level is -1, also for negative input.
    const Case cases[] = {{2.0, 14}, {1.4125, 13}, {1.0001, 13}, {1.0, 12}, {0.5, 10},
                          {0.0011, 0}, {0.001, -1}, {0.0, -1}, {-3.0, -1}};
    for (const Case& c : cases) EXPECT_EQ(MasterMeter::levelOf(c.value), c.level) << c.value;
}

TEST(MasterMeter, LightsUpToTheLevelWithADimmerSegmentAbove) {
    MasterMeter meter(40);
    meter.show(-1);
    for (float o : meter.opacities()) EXPECT_FLOAT_EQ(o, 0.14f);
    meter.show(2);
    EXPECT_FLOAT_EQ(meter.opacities()[2], 1.0f);
    EXPECT_FLOAT_EQ(meter.opacities()[3], 0.3f);
    EXPECT_FLOAT_EQ(meter.opacities()[4], 0.14f);
    EXPECT_EQ(meter.heldPeak(), -1) << "a level below 5 starts no hold";
}

TEST(MasterMeter, APeakOfOneFrameStaysLitForFortyCallsWhileLowerLevelsFollow) {
    MasterMeter meter(40);
    meter.show(6);
    // The show(6) above is call 1. The held peak is gone after call 40, yet that call still draws
    // segment 6 lit; only call 41 dims it.
    for (int call = 2; call <= 40; ++call) {
        meter.show(1);
        ASSERT_EQ(meter.heldPeak(), call < 40 ? 6 : -1) << call;
        EXPECT_FLOAT_EQ(meter.opacities()[6], 1.0f) << call;
        EXPECT_FLOAT_EQ(meter.opacities()[7], 0.2f) << call;
        EXPECT_FLOAT_EQ(meter.opacities()[3], 0.14f) << call;
    }
    meter.show(1);
    EXPECT_FLOAT_EQ(meter.opacities()[6], 0.14f);
}

TEST(MixerStrips, ChannelsOrderPutsTheUpperPartsFirst) {
    // Strips are 38 apart, so strip 15 stands at 15 * 38 = 570. In the other order part 0 moves to
    // the ninth place, 8 * 38 = 304.
    EXPECT_EQ(mixerStripX(0, false), 0);
    EXPECT_EQ(mixerStripX(15, false), 570);
    EXPECT_EQ(mixerStripX(0, true), 304);
    EXPECT_EQ(mixerStripX(8, true), 0);
}

TEST(MixerStrips, BusButtonNamesTheBusFromOne) {
    const BusButtonFace main = busButtonFace(0);
    EXPECT_EQ(main.text, "MASTER");
    EXPECT_EQ(main.fontSize, 8);
    EXPECT_FALSE(main.lit);
    const BusButtonFace third = busButtonFace(3);
    EXPECT_EQ(third.text, "4");
    EXPECT_EQ(third.fontSize, 13);
    EXPECT_TRUE(third.lit);
}

}  // namespace
}  // namespace tonvaro::test
