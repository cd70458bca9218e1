#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/engine/AppEngine.h"
#include "app/SongFolder.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/EditClipboards.h"
#include "tests/app/ui/panel/PanelCommandsFixture.h"

// WRITE, the pattern menu and the song list edits of the app panel on a
// real engine: what reaches the user pattern files and the song files.
namespace tonvaro::test {
namespace {

namespace fs = std::filesystem;

class PanelPagesSongs : public PanelCommandsTest {
protected:
    // The patterns ("#") of a song's positions, as the list holds them or as
    // its file on disk does.
    static std::vector<int64_t> patternsOf(const std::optional<plist::Dictionary>& song) {
        std::vector<int64_t> patterns;
        if (!song) return patterns;
        for (int p = 0; p < songs::positionCount(*song); ++p)
            patterns.push_back(songs::readPosition(*songs::position(*song, p)).pattern);
        return patterns;
    }
    static std::string fileOf(int song) { return *Songs().song(song)->at("FILE").string(); }
    std::vector<int64_t> inMemory(int song = 0) { return patternsOf(Songs().song(song)); }
    std::vector<int64_t> onDisk(int song = 0) { return patternsOf(SongFolder::readSong(fileOf(song))); }
    static bool changed(int song = 0) { return Songs().song(song)->contains("CHG"); }

    void enterSongMode() {
        engine().globals.SSongMode = 1;
        openAndRender(0x800);
        ASSERT_EQ(engine().patternNumber, 0x800);
    }
};

TEST_F(PanelPagesSongs, WriteSavesAnEditedUserPatternToItsFile) {
    openAndRender(5);
    const fs::path file = *PatternFiles::userPatternPath(5);
    fs::remove(file);
    // An untouched empty pattern is not saved.
    pages().writeButton();
    EXPECT_FALSE(fs::exists(file));

    engine().undoMan->setDirty();
    engine().patternName = "Written";
    pages().writeButton();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(*PatternFiles::readUserPattern(5)->at("XNAM").string(), "Written");
    EXPECT_TRUE(engine().undoMan->isFresh());
}

TEST_F(PanelPagesSongs, WriteOnAFactoryPatternSavesToTheFirstFreeUserSlot) {
    ASSERT_GE(engine().patternNumber, 4096);
    const int32_t slot = QBPatterns->getEmptyUserPreset(0);
    ASSERT_GE(slot, 0);
    pages().writeButton();
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->title(), "Save to New?");
    ASSERT_TRUE(answer("Yes"));
    EXPECT_EQ(engine().patternNumber, slot);
    EXPECT_EQ(engine().goToPattern, slot);
    EXPECT_TRUE(fs::exists(*PatternFiles::userPatternPath(slot)));
}

// Add to Song saves at once; Duplicate and Delete Position mark the song
// changed until WRITE saves its file.
TEST_F(PanelPagesSongs, SongEditsChangeTheSongAndWriteSavesItsFile) {
    ASSERT_EQ(Songs().size(), 1u);
    openAndRender(3);
    pages().addToSong();
    EXPECT_EQ(inMemory(), std::vector<int64_t>{3});
    EXPECT_EQ(onDisk(), std::vector<int64_t>{3});

    enterSongMode();
    pages().duplicatePattern();
    EXPECT_EQ(inMemory(), (std::vector<int64_t>{3, 3}));
    EXPECT_TRUE(changed());
    renderUntilSwitched();
    EXPECT_EQ(engine().patternNumber, 0x801);

    pages().addPattern(7, 0, -1, false);
    EXPECT_EQ(inMemory(), (std::vector<int64_t>{3, 3, 7}));

    // Deleting the position before the one playing keeps it playing under
    // its lower index.
    pages().songFuncMenu(0, 0);
    ASSERT_TRUE(answer("Delete Pattern"));
    EXPECT_EQ(inMemory(), (std::vector<int64_t>{3, 7}));
    EXPECT_EQ(engine().patternNumber, engine().goToPattern);
    EXPECT_EQ(onDisk(), std::vector<int64_t>{3});

    pages().writeButton();
    EXPECT_EQ(onDisk(), (std::vector<int64_t>{3, 7}));
    EXPECT_FALSE(changed());

    // Insert and Replace open the screen's pattern chooser.
    for (const char* choice : {"Insert New Pattern", "Replace Pattern"}) {
        pages().songFuncMenu(0, 0);
        ASSERT_TRUE(answer(choice));
        ASSERT_NE(pages().screen()->valueTable(), nullptr) << choice;
        EXPECT_EQ(pages().screen()->valueTable()->cellCount(), 256) << choice;
    }
}

TEST_F(PanelPagesSongs, AddToSongTakesOnlyUserPatternsAndItsMutes) {
    ASSERT_GE(engine().patternNumber, 4096);
    pages().addToSong();
    EXPECT_TRUE(inMemory().empty());

    openAndRender(9);
    engine().safeSetParameter(QBParam(2 * 64 + 27), 1);
    engine().safeSetParameter(QBParam(11 * 64 + 27), 1);
    renderBlock();
    pages().addToSong();
    const auto entry = Songs().position(0, 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(songs::readPosition(*entry).mutes, 0x0804);
}

// The clone takes the unsaved edits and is saved; the song it was cloned
// from goes back to its file.
TEST_F(PanelPagesSongs, CloningKeepsTheEditsInTheCloneAndRevertsTheOriginal) {
    openAndRender(3);
    pages().addToSong();
    enterSongMode();
    pages().addPattern(8, 0, -1, false);
    ASSERT_TRUE(changed());

    pages().cloneSong();
    ASSERT_NE(lastAlert(), nullptr);
    ASSERT_NE(lastAlert()->textField(), nullptr);
    lastAlert()->textField()->text = "Copy";
    ASSERT_TRUE(answer("OK"));
    ASSERT_EQ(Songs().size(), 2u);
    EXPECT_EQ(inMemory(0), std::vector<int64_t>{3});
    EXPECT_EQ(*Songs().song(1)->at("NAME").string(), "Copy");
    EXPECT_EQ(onDisk(1), (std::vector<int64_t>{3, 8}));
    EXPECT_NE(fileOf(0), fileOf(1));
    renderUntilSwitched();
    EXPECT_EQ(engine().patternNumber, 4096 + 0x800);
}

// Deleting the current song when it is the last makes the one before it
// current and opens its first position.
TEST_F(PanelPagesSongs, DeletingTheLastCurrentSongOpensTheOneBefore) {
    openAndRender(3);
    pages().addToSong();
    engine().globals.SSongMode = 1;
    pages().addNewSong("Second");
    pages().addPattern(6, 1, -1, false);
    openAndRender(4096 + 0x800);
    ASSERT_EQ(engine().currentSong, 1);

    pages().deleteSong(1, false);
    ASSERT_EQ(Songs().size(), 1u);
    EXPECT_EQ(engine().currentSong, 0);
    EXPECT_EQ(engine().goToPattern, 0x800);
    renderUntilSwitched();
    EXPECT_EQ(engine().patternNumber, 0x800);
}

// One copy pastes once: COPY copies, COPY again offers the paste menu, and
// after a paste COPY copies afresh.
TEST_F(PanelPagesSongs, CopyPastesOnceThenCopiesAfresh) {
    editClipboards() = {};
    openAndRender(4);
    engine().partRecord(1).notes[0].on = true;
    engine().partRecord(2).notes[0].on = false;
    pages().selectPart(1);
    tap(button("COPY"));
    EXPECT_EQ(button("COPY").value(), 1);
    const std::size_t shown = alerts.shown.size();

    pages().selectPart(2);
    tap(button("COPY"));
    lastAlert();
    ASSERT_EQ(alerts.shown.size(), shown + 1);
    ASSERT_TRUE(answer("Paste Part Notes: all bars"));
    EXPECT_TRUE(engine().partRecord(2).notes[0].on);
    EXPECT_EQ(button("COPY").value(), 0);

    tap(button("COPY"));
    lastAlert();
    EXPECT_EQ(alerts.shown.size(), shown + 1);
    EXPECT_EQ(button("COPY").value(), 1);
}

// A song's file name comes from stored data: deleting the song removes its
// file from the songs folder and never a file elsewhere.
TEST_F(PanelPagesSongs, DeletingASongRemovesOnlyItsOwnFile) {
    engine().globals.SSongMode = 1;
    const fs::path outside = SongFolder::folder().parent_path() / "victim.plist";
    std::ofstream(outside) << "keep";
    pages().addNewSong("Second");
    ASSERT_EQ(Songs().size(), 2u);
    const fs::path second = *SongFolder::songPath(fileOf(1));
    ASSERT_TRUE(fs::exists(second));
    Songs().setSongValue(0, "FILE", std::string("../victim.plist"));

    pages().deleteSong(1, false);
    EXPECT_FALSE(fs::exists(second));
    pages().deleteSong(0, false);
    EXPECT_TRUE(fs::exists(outside));
    ASSERT_EQ(Songs().size(), 1u);
    EXPECT_EQ(*Songs().song(0)->at("NAME").string(), "New Song");
}

}  // namespace
}  // namespace tonvaro::test
