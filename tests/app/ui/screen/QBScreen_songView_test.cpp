#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/ItemLists.h"
#include "panel/SongPositionEdits.h"
#include "tests/app/ui/screen/ScreenFixture.h"

// The pattern browser as the song view: its song column, the pattern
// chooser that adds, inserts and replaces positions, the question to save a
// changed song before another opens, and the lists following the data knob.
namespace tonvaro {
namespace {

using plist::Array;
using plist::Dictionary;

Dictionary position(int32_t pattern) {
    return {{"#", int64_t(pattern)}, {"E", int64_t(1)}, {"S", int64_t(1)}, {"M", int64_t(0)}};
}

Dictionary song(const std::string& name, std::vector<int32_t> patterns) {
    Array list;
    for (int32_t p : patterns) list.push_back(position(p));
    return {{"NAME", name}, {"LIST", list}};
}

std::vector<int32_t> songPatterns(int index) {
    std::vector<int32_t> out;
    for (int i = 0; i < Songs().positionCount(index).value_or(0); ++i)
        out.push_back(songs::readPosition(*Songs().position(index, i)).pattern);
    return out;
}

// A panel that adds the chosen pattern to the song the way the front panel does.
struct SongPanel : RecordingScreenPanel {
    void addPatternToSong(int32_t pattern, int songIndex, int at, bool insert) override {
        RecordingScreenPanel::addPatternToSong(pattern, songIndex, at, insert);
        if (auto next = songWithPosition(*Songs().song(songIndex), songPositionForPattern(pattern), at, insert))
            Songs().replaceSong(songIndex, *next);
    }
};

class SongViewTest : public QBScreenTest {
protected:
    SongViewTest() {
        Songs().assign({});
        recordQuestions();
        screen->setPanelHooks(&panel);
        // The panel opens what it is given: the pattern becomes the pending one.
        screen->openPatternHandler = [this](int32_t code) {
            opened.push_back(code);
            engine().goToPattern = code;
        };
    }
    ~SongViewTest() override {
        screen->setPanelHooks(nullptr);
        engine().globals.SSongMode = 0;
        Songs().assign({});
    }
    void enterSongMode(int current) {
        engine().globals.SSongMode = 1;
        engine().currentSong = current;
        engine().currentSongPattern = 0;
    }
    std::string itemText(int row) const { return screen->itemTable().cellAtIndex(row)->string(); }

    SongPanel panel;
    std::vector<int32_t> opened;
};

TEST_F(SongViewTest, TheChooserAddsInsertsAndReplacesPositionsAndOpensTheNewOne) {
    Songs().assign({song("Verse", {1, 2}), song("Chorus", {3})});
    enterSongMode(0);
    screen->showSongEditor(true);
    // The songs stand in the folder column, the current one selected; the
    // editor ends the positions with "Add...".
    ASSERT_EQ(screen->folderTable().cellCount(), 2);
    EXPECT_EQ(screen->folderTable().selectedIndex(), 0);
    EXPECT_EQ(screen->folderTable().cellAtIndex(1)->string(), "Chorus");
    ASSERT_EQ(screen->itemTable().cellCount(), 3);
    EXPECT_EQ(itemText(2), "Add...");

    tapRow(screen->itemTable(), 2);
    ASSERT_TRUE(screen->valueTable());
    EXPECT_EQ(screen->toptitle().text(), "Add pattern...");
    screen->dataKnobValueChanged(5);  // the knob scrolls the chooser, no song position moves
    EXPECT_EQ(screen->valueTable()->selectedIndex(), 4);
    EXPECT_EQ(engine().currentSongPattern, 0);
    screen->selectItem(5);
    screen->enterButton();
    EXPECT_FALSE(screen->valueTable());
    EXPECT_EQ(songPatterns(0), (std::vector<int32_t>{1, 2, 5}));
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), 2048 + 2) << "the appended position opens";
    EXPECT_EQ(screen->itemTable().cellCount(), 4);

    struct Case {
        int kind, selectedRow, pattern;
        std::vector<int32_t> song;
        int32_t opens;
    };
    for (const Case& c : {Case{1, 1, 7, {1, 7, 2, 5}, 2048 + 1}, Case{2, 0, 9, {9, 7, 2, 5}, 2048}}) {
        screen->itemTable().setSelectedIndex(c.selectedRow);
        screen->showAddPatternTable(c.kind);
        screen->selectItem(c.pattern);
        screen->enterButton();
        EXPECT_EQ(songPatterns(0), c.song) << c.kind;
        EXPECT_EQ(opened.back(), c.opens) << c.kind;
    }
    // Replacing with no position selected only closes the chooser.
    const size_t added = panel.addedPatterns.size();
    screen->itemTable().setSelectedIndex(-1);
    screen->showAddPatternTable(2);
    screen->selectItem(3);
    screen->enterButton();
    EXPECT_EQ(panel.addedPatterns.size(), added);
    EXPECT_FALSE(screen->valueTable());
}

TEST_F(SongViewTest, OpeningAnotherSongAsksToSaveTheChangedOneFirst) {
    Dictionary changed = song("Verse", {1});
    changed["CHG"] = true;
    Songs().assign({changed, song("Chorus", {2, 3})});
    enterSongMode(0);
    screen->enterSelectionMode(kPatternMode);
    ASSERT_TRUE(engine().undoMan);
    engine().undoMan->addUndoForCurrentSong();

    // A position of the same song opens at once.
    screen->selectItem(0);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(opened, (std::vector<int32_t>{2048}));

    tapRow(screen->folderTable(), 1);
    tapRow(screen->itemTable(), 1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Save song ''Verse''?");
    EXPECT_EQ(questions[0].buttons, (std::vector<std::string>{"Save", "Discard"}));
    EXPECT_EQ(opened.size(), 1u) << "nothing opens before the answer";
    answer(1);
    EXPECT_EQ(opened.back(), 4096 + 2048 + 1);
    EXPECT_TRUE(engine().undoMan->isFresh()) << "the history is cleared";
}

TEST_F(SongViewTest, TheKnobTakesTheBrowserToTheOpenedPatternOrPosition) {
    engine().globals.SUserBankSplit = 2;
    engine().goToPattern = 63;  // the last of "User 1"
    screen->enterSelectionMode(kPatternMode);
    struct Case {
        int detents;
        bool shift;
        std::string folder;
        int row;
    };
    for (const Case& c : {Case{1, false, "User 2", 0}, Case{1, true, "User 2", 10}, Case{-11, false, "User 1", 63}}) {
        screen->setShiftHeld(c.shift);
        screen->dataKnobValueChanged(c.detents);
        EXPECT_EQ(screen->folderTable().selectedCell()->string(), c.folder) << engine().goToPattern;
        EXPECT_EQ(screen->itemTable().selectedIndex(), c.row) << engine().goToPattern;
    }
    screen->setShiftHeld(false);
    engine().globals.SUserBankSplit = 0;

    // In song mode the song's folder row comes back when another was browsed.
    Songs().assign({song("Verse", {1, 2, 3}), song("Chorus", {4, 5})});
    enterSongMode(1);
    engine().goToPattern = 4096 + 2048;
    screen->enterSelectionMode(kPatternMode);
    screen->selectFolder(0);
    screen->dataKnobValueChanged(1);
    EXPECT_EQ(engine().goToPattern, 4096 + 2048 + 1);
    EXPECT_EQ(screen->folderTable().selectedIndex(), 1);
    EXPECT_EQ(screen->itemTable().selectedIndex(), 1);
    EXPECT_EQ(screen->itemTable().cellCount(), 2);
}

TEST_F(SongViewTest, AfterAPatternChangeTheBrowserFollowsWhatPlays) {
    engine().goToPattern = 3;
    screen->enterSelectionMode(kPatternMode);
    engine().goToPattern = 2 * 4096 + 4;
    screen->updatePatternCursor();
    EXPECT_EQ(screen->folderTable().selectedCell()->string(), "Bank B");
    EXPECT_EQ(screen->itemTable().selectedIndex(), 4);

    // In song mode the playing position is selected and its editing by the
    // knob ends; "Add..." is never the playing row.
    Songs().assign({song("Verse", {1, 2}), song("Chorus", {3, 4, 5})});
    enterSongMode(0);
    screen->showSongEditor(true);
    screen->setSEButtonCurrent(2);
    engine().currentSong = 1;
    engine().currentSongPattern = 2;
    engine().playMode = 1;
    screen->updatePatternCursor();
    engine().playMode = 0;
    EXPECT_EQ(screen->folderTable().selectedIndex(), 1);
    EXPECT_EQ(screen->itemTable().selectedIndex(), 2);
    EXPECT_EQ(screen->SEButtonCurrent(), 0);
    EXPECT_EQ(screen->SEPatternLabel().text().substr(0, 7), "3. U05:");
    engine().currentSongPattern = 3;  // the "Add..." row's index
    screen->updatePatternCursor();
    EXPECT_EQ(screen->itemTable().selectedIndex(), 2);
}

// EXIT closes one thing at a time: the pattern chooser (back to the song's
// positions), the chosen field, the editor, and last the browser.
TEST_F(SongViewTest, ExitClosesTheChooserThenTheFieldThenTheEditorThenTheBrowser) {
    Songs().assign({song("Verse", {1, 2}), song("Chorus", {3})});
    enterSongMode(0);
    screen->showSongEditor(true);
    screen->showAddPatternTable(0);
    ASSERT_TRUE(screen->valueTable());
    screen->exitButton();
    EXPECT_FALSE(screen->valueTable());
    EXPECT_EQ(screen->selectionMode(), kPatternMode);
    EXPECT_EQ(screen->folderTable().cellCount(), 2) << "the songs again";
    EXPECT_EQ(screen->itemTable().cellCount(), 3) << "the positions and \"Add...\"";
    EXPECT_TRUE(screen->songEditorOpen());

    screen->setSEButtonCurrent(2);
    screen->exitButton();
    EXPECT_EQ(screen->SEButtonCurrent(), 0);
    EXPECT_TRUE(screen->songEditorOpen());
    screen->exitButton();
    EXPECT_FALSE(screen->songEditorOpen());
    EXPECT_EQ(screen->selectionMode(), kPatternMode);
    screen->exitButton();
    EXPECT_EQ(screen->selectionMode(), 0);
}

TEST_F(SongViewTest, UpAndDownWalkTheRowsOrTurnTheSongPositionsChosenValue) {
    engine().globals.SUserBankSplit = 0;
    engine().goToPattern = 0;
    screen->enterSelectionMode(kPatternMode);
    screen->upButton();  // from the first row round to the last
    EXPECT_EQ(opened.back(), 255);
    screen->downButton();
    EXPECT_EQ(opened.back(), 0);
    // Another bank lists its own rows; back on the playing pattern's folder
    // its row is selected again.
    screen->selectFolder(1);
    EXPECT_EQ(screen->itemTable().selectedIndex(), -1);
    screen->selectFolder(0);
    EXPECT_EQ(screen->itemTable().selectedIndex(), 0);

    Songs().assign({song("Verse", {1, 2, 3})});
    enterSongMode(0);
    engine().currentSongPattern = 1;
    screen->showSongEditor(true);
    screen->itemTable().setSelectedIndex(1);
    struct Case {
        int field;
        bool up;
        int end;
        std::vector<int32_t> order;
    };
    // UP lengthens the bars and moves the position up the song.
    for (const Case& c : {Case{2, true, 2, {1, 2, 3}}, Case{2, false, 1, {1, 2, 3}}, Case{1, true, 1, {2, 1, 3}}}) {
        screen->setSEButtonCurrent(c.field);
        c.up ? screen->upButton() : screen->downButton();
        EXPECT_EQ(songPatterns(0), c.order) << c.field << c.up;
        EXPECT_EQ(songs::readPosition(*Songs().position(0, c.field == 1 ? 0 : 1)).endBar, c.end) << c.field << c.up;
    }
}

}  // namespace
}  // namespace tonvaro
