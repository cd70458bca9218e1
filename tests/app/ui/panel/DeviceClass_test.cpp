/*
 * Checks how a view size and a tablet flag become a device class with its interface scale, and
 * that the class detected first stays until it is reset.
 */
#include <gtest/gtest.h>

#include "app/ui/panel/DeviceClass.h"

namespace tonvaro {
namespace {

TEST(DeviceClass, ViewSizesGiveTheirClassAndScale) {
    struct Case {
        sg::Size view;
        bool tablet;
        bool wide, notched, phone667, phone568;
        float scale;
    };
    // The long side is divided by 667, or by 812 on notched phones: 480 / 667 is 0.7196402 and 896
    // / 812 is 1.1034483. The wide tablet uses its short side instead, 834 / 500.
    const Case cases[] = {
        {{375, 667}, false, false, false, true, true, 1.0f},
        {{390, 844}, false, false, true, false, true, 844.0f / 812},
        {{414, 896}, false, false, true, false, true, 1.1034483f},
        {{320, 480}, false, false, false, false, false, 0.7196402f},
        {{1024, 768}, true, false, false, false, false, 1024.0f / 667},
        {{1194, 834}, true, true, false, false, false, 834.0f / 500},
    };
    for (const Case& c : cases) {
        const DeviceClass d = DeviceClass::classify(c.view, c.tablet);
        SCOPED_TRACE(testing::Message() << c.view.width << " x " << c.view.height);
        EXPECT_EQ(d.isIPad, c.tablet);
        EXPECT_EQ(d.isWideIPad, c.wide);
        EXPECT_EQ(d.isNotchedIPhone, c.notched);
        EXPECT_EQ(d.isIPhone667, c.phone667);
        EXPECT_EQ(d.isIPhone568, c.phone568);
        EXPECT_FLOAT_EQ(d.uiScale, c.scale);
        EXPECT_GE(d.viewSize.width, d.viewSize.height) << "long side first";
    }
}

TEST(DeviceClass, TheClassIsFixedOncePerRun) {
    // The detected class is shared by the whole process, so it is cleared before and after.
    resetDetectedDeviceForTesting();
    EXPECT_TRUE(detectDevice(DeviceLayout::Tablet).isIPad);
    EXPECT_TRUE(detectDevice(DeviceLayout::Phone).isIPad) << "a second classification changes nothing";
    resetDetectedDeviceForTesting();
    EXPECT_FALSE(parseDeviceLayout("desk"));
}

}  // namespace
}  // namespace tonvaro
