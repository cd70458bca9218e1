/*
 * Checks how the panel's view state passes through a plist dictionary. writeUnitPanelSettings puts
 * values from the engine and from a UnitPanelState into it, and UnitPanelSettings::read turns it
 * back into checked fields, with defaults for what is missing or unusable. The unitLoaded flag is
 * not left to the writer here: the tests add it themselves before reading.
 */
#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "panel/UnitPanelSettings.h"

namespace tonvaro::test {
namespace {

TEST(UnitPanelSettings, MissingSettingsGiveAFreshPanel) {
    const plist::Dictionary empty;
    // The cast gives both list entries one type; a bare nullptr next to &empty would not compile
    // in this loop.
    for (const plist::Dictionary* settings : {static_cast<const plist::Dictionary*>(nullptr), &empty}) {
        const UnitPanelSettings s = UnitPanelSettings::read(settings);
        EXPECT_EQ(s.currentPart, 0);
        EXPECT_EQ(s.padMode, 1);
        EXPECT_EQ(s.tpadmode, 1);
        EXPECT_FALSE(s.screenPage);
        EXPECT_FALSE(s.stepEditor);
        EXPECT_FALSE(s.sampleEditor);
        EXPECT_EQ(s.selectionMode, 0);
        EXPECT_FALSE(s.unitLoaded);
    }
}

// A project from another build or a damaged one: every value that indexes
// something is brought back into range rather than trusted.
TEST(UnitPanelSettings, OutOfRangeValuesFallBackToTheirDefaults) {
    struct Case {
        const char* key;
        plist::Value value;
    };
    // Each case damages one key. 16 is the first part number past 0 to 15, "5" shows that text is
    // not converted to a number, and 1e300 fits no integer.
    const Case cases[] = {
        {"CurrentPart", 16},  {"CurrentPart", -1},      {"CurrentPart", "5"},   {"CurrentMode", 4},
        {"CurrentMode", 9},   {"TPadMode", 8},          {"selMode", 8},         {"selMode", -3},
        {"CurrentPart", 1e300}, {"scroller_y", "high"},
    };
    for (const Case& c : cases) {
        // With unitLoaded set, a default selection mode must come from the bad value and not from
        // a missing flag.
        plist::Dictionary settings{{c.key, c.value}, {"unitLoaded", true}};
        const UnitPanelSettings s = UnitPanelSettings::read(&settings);
        // All fields are checked for each key, so one bad value must not disturb the others
        // either.
        EXPECT_EQ(s.currentPart, 0) << c.key;
        EXPECT_EQ(s.padMode, 1) << c.key;
        EXPECT_EQ(s.tpadmode, 1) << c.key;
        EXPECT_EQ(s.selectionMode, 0) << c.key;
        EXPECT_FALSE(s.scrollerY) << c.key;
    }
    plist::Dictionary page{{"ScreenPage", 7}, {"scroller_y", 3.5}};
    const UnitPanelSettings s = UnitPanelSettings::read(&page);
    EXPECT_EQ(s.screenPage, 0);
    // A scroll position that is a number is clamped, 3.5 to 1.0, while the text "high" above gives
    // no position.
    EXPECT_EQ(s.scrollerY, 1.0);
}

TEST(UnitPanelSettings, WrittenStateReadsBack) {
    auto engine = QBDSP::create();
    engine->curPart = 9;
    engine->LoopStart = 2;
    engine->LoopEnd = 3;
    engine->SBusAssign[4] = 5;
    UnitPanelState state;
    state.padMode = 6;
    state.screenPage = 1;
    state.tpadmode = 3;
    state.sampleEditor = true;
    state.selectionMode = 7;
    // Seeds an old scroll position, so that the last check can tell removal from never having been
    // written.
    plist::Dictionary settings{{"scroller_y", 0.5}};
    writeUnitPanelSettings(*engine, state, true, settings);
    settings["unitLoaded"] = true;

    const UnitPanelSettings s = UnitPanelSettings::read(&settings);
    EXPECT_EQ(s.currentPart, 9);
    EXPECT_EQ(s.padMode, 6);
    EXPECT_EQ(s.screenPage, 1);
    EXPECT_EQ(s.tpadmode, 3);
    EXPECT_FALSE(s.stepEditor);
    EXPECT_TRUE(s.sampleEditor);
    EXPECT_EQ(s.selectionMode, 7);
    EXPECT_EQ(settings.at("LoopEnd").integer(), 3);
    // The next line dereferences data(), so the test has to stop here if the value is not a data
    // block.
    ASSERT_TRUE(settings.at("busses").data());
    EXPECT_EQ(settings.at("busses").data()->at(4), 5);
    // The panel did not scroll: an older scroll position is not kept.
    EXPECT_FALSE(settings.contains("scroller_y"));
}

TEST(UnitPanelSettings, TheSingleOutputBuildSavesNoBusses) {
    auto engine = QBDSP::create();
    plist::Dictionary settings;
    writeUnitPanelSettings(*engine, UnitPanelState{}, false, settings);
    EXPECT_FALSE(settings.contains("busses"));
    EXPECT_TRUE(settings.contains("CurrentPart"));
}

TEST(UnitPanelSettings, EditorAndSelectionModeComeBackOnlyOnceTheEngineHasTheSettings) {
    plist::Dictionary settings{{"editor", true}, {"selMode", 3}};
    EXPECT_FALSE(UnitPanelSettings::read(&settings).unitLoaded);
    settings["unitLoaded"] = true;
    const UnitPanelSettings s = UnitPanelSettings::read(&settings);
    EXPECT_TRUE(s.unitLoaded);
    EXPECT_TRUE(s.stepEditor);
    EXPECT_EQ(s.selectionMode, 3);
}

}  // namespace
}  // namespace tonvaro::test
