#include <gtest/gtest.h>

#include <cmath>

#include "panel/PartMeter.h"

namespace tonvaro::test {
namespace {

TEST(PartMeter, LevelIsTheFirstThresholdExceeded) {
    const struct {
        double value;
        int32_t level;
    } cases[] = {
        {1.5, 9},    {1.0, 8},      {0.709, 8},  {0.708, 7}, {0.502, 7}, {0.2, 5},
        {0.1, 3},    {0.0317, 3}, {0.0316, 2},   {0.0011, 0}, {0.001, -1}, {0.0, -1},  {-0.5, -1},
        {NAN, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(PartMeter::levelOf(c.value), c.level) << c.value;
}

TEST(PartMeter, LightsUpToTheLevelWithTheNextLedHalfLit) {
    PartMeter meter(39);
    meter.show(3);
    const std::array<float, 10> three = {1, 1, 1, 1, 0.4f, 0.18f, 0.18f, 0.18f, 0.18f, 0.18f};
    EXPECT_EQ(meter.opacities(), three);

    meter.show(-1);
    for (float o : meter.opacities()) EXPECT_FLOAT_EQ(o, 0.18f);
    EXPECT_EQ(meter.indicatorPeak(), -1);

    meter.show(4);  // below the hold level: no peak
    EXPECT_EQ(meter.indicatorPeak(), -1);
}

TEST(PartMeter, PeakHoldLastsItsFramesThenGoesOut) {
    PartMeter meter(39);
    meter.show(7);
    EXPECT_EQ(meter.indicatorPeak(), 7);
    for (int frame = 1; frame < 39; ++frame) {
        meter.show(2);
        ASSERT_EQ(meter.indicatorPeak(), 7) << frame;
        EXPECT_FLOAT_EQ(meter.opacities()[7], 1.0f);
        EXPECT_FLOAT_EQ(meter.opacities()[8], 0.3f);
        EXPECT_FLOAT_EQ(meter.opacities()[6], 0.18f);
    }
    meter.show(2);
    EXPECT_EQ(meter.indicatorPeak(), -1);
    EXPECT_FLOAT_EQ(meter.opacities()[7], 0.18f);
    EXPECT_FLOAT_EQ(meter.opacities()[8], 0.18f);
}

TEST(PartMeter, LouderLevelTakesOverTheHoldAndTheTopLedHasNothingAbove) {
    PartMeter meter(39);
    meter.show(6);
    meter.show(3);
    meter.show(9);
    EXPECT_EQ(meter.indicatorPeak(), 9);
    for (int frame = 1; frame < 39; ++frame) meter.show(5);  // quieter: the hold runs down
    EXPECT_EQ(meter.indicatorPeak(), 9);
    EXPECT_FLOAT_EQ(meter.opacities()[9], 1.0f);
    EXPECT_FLOAT_EQ(meter.opacities()[6], 0.4f);
    meter.show(5);
    EXPECT_EQ(meter.indicatorPeak(), -1);
}

}  // namespace
}  // namespace tonvaro::test
