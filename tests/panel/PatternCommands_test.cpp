#include "panel/PatternCommands.h"

#include <gtest/gtest.h>

namespace tonvaro {
namespace {

// The plug-in's menu has no Add to Song: its fifth button is Cancel.
TEST(PatternMenu, ButtonsStandForTheChoicesEachPanelOffers) {
    const struct {
        bool addToSong;
        int button;
        PatternMenuChoice choice;
    } cases[] = {
        {true, 0, PatternMenuChoice::Rename},     {true, 3, PatternMenuChoice::Revert},
        {true, 4, PatternMenuChoice::AddToSong},  {true, 5, PatternMenuChoice::Cancel},
        {false, 3, PatternMenuChoice::Revert},    {false, 4, PatternMenuChoice::Cancel},
        {false, 5, PatternMenuChoice::Cancel},    {true, -1, PatternMenuChoice::Cancel},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(patternMenuChoice(c.button, c.addToSong), c.choice) << c.button << " " << c.addToSong;
        const auto titles = patternMenuTitles(c.addToSong);
        if (c.button >= 0 && c.button < int(titles.size()) && c.choice == PatternMenuChoice::AddToSong) {
            EXPECT_EQ(titles[size_t(c.button)], "Add to Song");
        }
    }
    EXPECT_EQ(patternMenuTitles(false).back(), "Cancel");
}

TEST(PatternMenu, SaveToNewLooksFromTheSlotAfterTheCurrentUserPattern) {
    const struct {
        int32_t current, start;
    } cases[] = {{7, 8}, {255, 0}, {4096 + 3, 0}, {-1, 0}, {0x800, 0}};
    for (const auto& c : cases) EXPECT_EQ(saveToNewStart(c.current), c.start) << c.current;
}

}  // namespace
}  // namespace tonvaro
