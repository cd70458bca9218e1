#include "panel/SelectionRows.h"

#include <gtest/gtest.h>

namespace tonvaro {
namespace {

TEST(SelectionRowsTest, PatternPlacesInTheSelector) {
    const struct {
        int code, split;
        PatternPlace place;
    } cases[] = {
        {130, 2, {3, 2}},    // the third user folder of four
        {8197, 2, {6, 5}},   // bank B pattern 5 after four user folders
        {-1000, 2, {0, 0}},  // the host slot
        {130, 0, {1, 130}},  // one user folder
        {4096 + 3, 0, {2, 3}},
        {255, 4, {16, 15}},
        {37, 99, {1, 37}},   // a stored split outside 0..8 counts as none
    };
    for (const auto& c : cases) EXPECT_EQ(patternPlace(c.code, c.split), c.place) << c.code << "/" << c.split;
}

TEST(SelectionRowsTest, ModeTitles) {
    EXPECT_EQ(selectionModeTitle(kPartWaveMode, 0, false), "Part 1 Wave");
    EXPECT_EQ(selectionModeTitle(kInsertEffectMode, 15, false), "Part 16 Insert FX");
    EXPECT_EQ(selectionModeTitle(kPatternMode, 3, false), "Pattern Selector");
    EXPECT_EQ(selectionModeTitle(kPatternMode, 3, true), "Song View");
    EXPECT_FALSE(selectionModeTitle(kMainDisplay, 0, false));
    EXPECT_FALSE(selectionModeTitle(kMenuMode, 0, false));
    EXPECT_FALSE(selectionModeTitle(8, 0, false));
}

}  // namespace
}  // namespace tonvaro
