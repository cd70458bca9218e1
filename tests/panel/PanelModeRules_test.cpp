#include <gtest/gtest.h>

#include "panel/ModeButtonMenus.h"
#include "panel/SelectionModeRequest.h"
#include "panel/TouchPadModeBits.h"

namespace tonvaro::test {
namespace {

TEST(SelectionModeRequest, OpensTogglesAndCloses) {
    struct Case {
        int current, requested;
        bool pressEnter;
        int mode;
    };
    const Case cases[] = {
        {0, 3, false, 3}, {3, 3, false, 0}, {3, 5, false, 5}, {2, 0, false, 0}, {0, 0, false, 0},
        {6, 6, true, 6},  {0, 6, false, 6}, {7, 9, false, 0}, {1, -1, false, 0},
    };
    for (const Case& c : cases) {
        const SelectionModeChange change = resolveSelectionMode(c.current, c.requested);
        EXPECT_EQ(change.pressEnter, c.pressEnter) << c.current << " -> " << c.requested;
        EXPECT_EQ(change.mode, c.mode) << c.current << " -> " << c.requested;
    }
    EXPECT_EQ(selectionModeButton(2), selectionModeButton(1));
    EXPECT_EQ(selectionModeButton(7), 0);
}

// ARPEG twice keeps only the arpeggiator, SCALE adds the scale keyboard and
// a second SCALE drops the arpeggiator, MFX switches to the master effect
// and ARPEG back again.
TEST(TouchPadModeBits, ButtonSequenceFromOff) {
    using B = TouchPadModeButton;
    const std::pair<B, int> steps[] = {{B::Arpeggiator, 1}, {B::Arpeggiator, 1}, {B::Scale, 3},
                                       {B::Scale, 2},       {B::MasterEffect, 4}, {B::Arpeggiator, 1}};
    int bits = 0;
    for (const auto& [button, expected] : steps) {
        bits = touchPadModeAfter(bits, button);
        EXPECT_EQ(bits, expected);
    }
    EXPECT_TRUE(touchPadButtonShowsMenu(1, B::Arpeggiator));
    EXPECT_FALSE(touchPadButtonShowsMenu(3, B::Arpeggiator));
    EXPECT_TRUE(touchPadButtonShowsMenu(2, B::Scale));
    EXPECT_TRUE(touchPadButtonShowsMenu(4, B::MasterEffect));
}

// KEYS and CHORDS: the first press only chooses the pad mode, the second
// opens the pattern's key or chord set, the third closes it; switching from
// one to the other closes the menu the first one opened.
TEST(ModeButtonMenus, KeysAndChordsOpenTheirMenuOnTheSecondPress) {
    constexpr int kTrigger = 1, kKeys = 3, kChords = 5;
    struct Case {
        int padMode, pressed;
        bool menuShown;
        ModeButtonMenu expected;
    };
    const Case cases[] = {
        {kTrigger, kKeys, false, {}},       {kTrigger, kKeys, true, {}},
        {kKeys, kKeys, false, {false, 1034}}, {kKeys, kKeys, true, {true, 0}},
        {kChords, kChords, false, {false, 1037}}, {kKeys, kChords, true, {true, 0}},
        {kChords, kKeys, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keysOrChordsMenu(c.padMode, c.pressed, c.menuShown), c.expected)
            << c.padMode << " " << c.pressed << " " << c.menuShown;
    using B = TouchPadModeButton;
    EXPECT_EQ(touchPadButtonMenu(1, B::Arpeggiator, false), (ModeButtonMenu{false, 1040}));
    EXPECT_EQ(touchPadButtonMenu(1, B::Arpeggiator, true), (ModeButtonMenu{true, 0}));
    EXPECT_EQ(touchPadButtonMenu(0, B::Arpeggiator, true), ModeButtonMenu{});
    EXPECT_EQ(touchPadButtonMenu(2, B::Scale, false), (ModeButtonMenu{false, 1035}));
    EXPECT_EQ(touchPadButtonMenu(4, B::MasterEffect, false), (ModeButtonMenu{false, 1025}));
}

}  // namespace
}  // namespace tonvaro::test
