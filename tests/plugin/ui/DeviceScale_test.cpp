/*
 * Checks that the global device scale starts at 1, keeps a positive factor and returns to 1 on
 * zero.
 */
#include "plugin/ui/DeviceScale.h"

#include <gtest/gtest.h>

using namespace tonvaro;

TEST(DeviceScale, StartsAtOneAndRejectsNonPositiveFactors) {
    EXPECT_FLOAT_EQ(deviceScaleFactor(), 1.0f);
    setDeviceScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(deviceScaleFactor(), 2.0f);
    setDeviceScaleFactor(0.0f);
    EXPECT_FLOAT_EQ(deviceScaleFactor(), 1.0f);
}
