#include <gtest/gtest.h>

#include <filesystem>

#include "app/SongFolder.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "tests/app/ui/panel/PanelCommandsFixture.h"

// "Delete All User Patterns" from the screen: the user's patterns and songs
// go, one empty song is left and the first user slot is open.
namespace tonvaro::test {
namespace {

namespace fs = std::filesystem;
using PanelPagesReset = PanelCommandsTest;

TEST_F(PanelPagesReset, DeletingAllUserPatternsLeavesOneEmptySongAndSlotZero) {
    openAndRender(5);
    engine().undoMan->setDirty();
    engine().patternName = "Mine";
    pages().writeButton();
    ASSERT_TRUE(fs::exists(*PatternFiles::userPatternPath(5)));
    pages().addNewSong("Second");

    pages().performPanelEffect(PanelEffect::DeleteAllUserPatterns, 0, "");
    EXPECT_FALSE(fs::exists(*PatternFiles::userPatternPath(5)));
    ASSERT_EQ(Songs().size(), 1u);
    EXPECT_EQ(*Songs().song(0)->at("NAME").string(), "New Song");
    EXPECT_EQ(SongFolder::songFileNames().size(), 1u);
    EXPECT_TRUE(engine().undoMan->isFresh());
    renderUntilSwitched();
    EXPECT_EQ(engine().patternNumber, 0);
}

}  // namespace
}  // namespace tonvaro::test
