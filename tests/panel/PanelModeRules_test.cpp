#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tonvaro::test
