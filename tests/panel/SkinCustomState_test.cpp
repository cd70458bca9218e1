/*
 * Checks how the custom skin's values travel between an engine and a settings dictionary, and from
 * the current skin settings into the custom ones. One test writes from one engine and reads into
 * another, one reads damaged data over known values, and one edits settings under two presets.
 * Each test has its own engine and scratch data root.
 */
#include "panel/SkinCustomState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/QBDSP.h"
#include "panel/SkinPresets.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

class SkinCustomStateTest : public ::testing::Test {
protected:
    // Declared before the engine, so it exists when the engine is created and is destroyed after
    // it.
    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();
};

TEST_F(SkinCustomStateTest, WrittenValuesComeBackIntoAnotherEngine) {
    QBDSP& e = *engine;
    e.CustomSSkinH = 77;
    e.CustomSSkinB = 12;
    e.CustomSSkinTexture = 3;
    e.CustomSSkinBarStyle = 2;
    plist::Dictionary settings;
    writeCustomSkin(e, settings);

    auto other = QBDSP::create();
    ASSERT_TRUE(readCustomSkin(*other, &settings));
    EXPECT_EQ(other->CustomSSkinH, 77);
    EXPECT_EQ(other->CustomSSkinB, 12);
    EXPECT_EQ(other->CustomSSkinTexture, 3);
    EXPECT_EQ(other->CustomSSkinBarStyle, 2);
    EXPECT_FALSE(readCustomSkin(*other, nullptr));
    // The assignment yields settings itself, so the address passed is that of the replaced
    // dictionary.
    EXPECT_FALSE(readCustomSkin(*other, &(settings = {{"CustomSkin", "not a dictionary"}})));
}

// A project from elsewhere may hold anything: values are held to the ranges
// of their settings and what is no number leaves the value as it was.
TEST_F(SkinCustomStateTest, DamagedValuesAreHeldToTheirRanges) {
    QBDSP& e = *engine;
    // Set to known values first, because the unusable entries for these two must leave 33 and 2 in
    // place.
    e.CustomSSkinS = 33;
    e.CustomSSkinFont = 2;
    const plist::Dictionary skin = {
        {"SkinH", 1e9}, {"SkinB", -40}, {"SkinTex", 99}, {"SkinBarStyle", 7},
        {"SkinS", "red"}, {"SkinFont", std::numeric_limits<double>::quiet_NaN()},
    };
    const plist::Dictionary settings = {{"CustomSkin", skin}};
    ASSERT_TRUE(readCustomSkin(e, &settings));
    EXPECT_EQ(e.CustomSSkinH, 359);
    EXPECT_EQ(e.CustomSSkinB, 0);
    EXPECT_EQ(e.CustomSSkinTexture, 4);
    EXPECT_EQ(e.CustomSSkinBarStyle, 2);
    EXPECT_EQ(e.CustomSSkinS, 33);
    EXPECT_EQ(e.CustomSSkinFont, 2);
}

TEST_F(SkinCustomStateTest, OnlyTheCustomSkinTakesEditsOfSingleSettings) {
    QBDSP& e = *engine;
    e.CustomSSkinH = 10;
    e.globals.SSkinH = 150;
    e.globals.SSkinBarStyle = 0;
    e.globals.SSkinPreset = 5;
    // With preset 5 selected, the edited hue of 150 must not replace the custom 10.
    keepCustomSkinEdits(e);
    EXPECT_EQ(e.CustomSSkinH, 10);

    e.globals.SSkinPreset = kCustomSkinPreset;
    keepCustomSkinEdits(e);
    EXPECT_EQ(e.CustomSSkinH, 150);
    EXPECT_EQ(e.CustomSSkinBarStyle, 0);
}

}  // namespace
}  // namespace tonvaro
