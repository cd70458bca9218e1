#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "panel/ItemLists.h"
#include "platform/files/DataFolders.h"
#include "tests/app/ui/screen/ScreenFixture.h"

// ENTER on menu commands, the questions they ask, the song menu, and the
// screen's touches.
namespace tonvaro {
namespace {

class ScreenCommandsTest : public QBScreenTest {
protected:
    ScreenCommandsTest() { recordQuestions(); }
};

TEST_F(ScreenCommandsTest, TransposingWrapsAtTheEndsLeavesEmptySlotsAndIsOneUndoStep) {
    one_part_param& part = engine().partRecord(0);
    part.notes[0].on = 1;
    part.notes[0].midinote[0] = 127;
    part.notes[0].midinote[1] = -1;
    part.notes[1].on = 1;
    part.notes[1].midinote[0] = 0;
    selectMenuItem("Utils", "Transpose Part Up");
    screen->enterButton();
    EXPECT_EQ(part.notes[0].midinote[0], 0);
    EXPECT_EQ(part.notes[0].midinote[1], -1);
    EXPECT_EQ(part.notes[1].midinote[0], 1);
    EXPECT_EQ(screen->msgLabel().text(), "Transposed up");
    ASSERT_TRUE(engine().undoMan->undo());
    renderBlock();
    EXPECT_EQ(engine().partRecord(0).notes[0].midinote[0], 127);
}

TEST_F(ScreenCommandsTest, ADestructiveCommandAsksFirstAndCancelChangesNothing) {
    one_part_param& part = engine().partRecord(0);
    part.notes[5].on = 1;
    selectMenuItem("Utils", "Empty Current Pattern");
    screen->enterButton();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Empty Current Pattern");
    EXPECT_EQ(questions[0].buttons, (std::vector<std::string>{"Yes", "Cancel"}));
    answer(1);
    EXPECT_TRUE(engine().partRecord(0).notes[5].on);
    screen->enterButton();
    answer(0);
    EXPECT_FALSE(engine().partRecord(0).notes[5].on);
    EXPECT_EQ(screen->msgLabel().text(), "All parts clear");
    // With no way to ask, nothing is done.
    screen->askHandler = nullptr;
    engine().partRecord(0).notes[5].on = 1;
    screen->enterButton();
    EXPECT_TRUE(engine().partRecord(0).notes[5].on);
}

TEST_F(ScreenCommandsTest, APartLabelKeepsEightWholeCharactersWithinItsField) {
    struct Case {
        std::string typed, stored;
    };
    for (const Case& c : {Case{"Bassline Long", "Bassline"}, Case{"Überlänge", "Überlän"}, Case{"Kick", "Kick"},
                          Case{"€€€€", "€€€"}}) {
        selectMenuItem("Part", "Label");
        screen->enterButton();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].title, "Enter part label:");
        ASSERT_TRUE(questions[0].textField);
        answer(1, c.typed);
        const char* label = engine().partRecord(0).label;
        EXPECT_EQ(std::string(label, strnlen(label, 10)), c.stored) << c.typed;
        EXPECT_EQ(label[9], '\0');
        EXPECT_EQ(screen->selectionMode(), kMenuMode);
    }
}

TEST_F(ScreenCommandsTest, TheSongMenuShowsAndEditsTheSongsNameAndTempo) {
    const plist::Array positions{plist::Value(plist::Dictionary{{"#", int64_t(0)}, {"E", int64_t(4)}}),
                                 plist::Value(plist::Dictionary{{"#", int64_t(1)}, {"E", int64_t(8)}})};
    Songs().assign(plist::Array{plist::Value(plist::Dictionary{
        {"NAME", "Live Set"}, {"GTMP", int64_t(0)}, {"BPM", 128.5}, {"LIST", positions}})});
    engine().currentSong = 0;
    engine().globals.SSongMode = 1;
    selectMenuItem("Song", "Global Tempo");
    TAVTable& items = screen->itemTable();
    EXPECT_EQ(items.cellAtIndex(0)->string(), "Name: Live Set");
    EXPECT_EQ(selectedItemText(), "Global Tempo: Off");
    EXPECT_EQ(items.cellAtIndex(2)->string(), "Song BPM: ---");
    EXPECT_FALSE(items.cellAtIndex(2)->enabled());

    screen->dataKnobValueChanged(+1);
    renderBlock();
    EXPECT_EQ(selectedItemText(), "Global Tempo: On");
    EXPECT_FLOAT_EQ(engine().getParameter(QBParam(kTempo)), 128.5f);
    screen->selectItem(2);
    screen->setShiftHeld(true);
    screen->dataKnobValueChanged(+1);
    screen->setShiftHeld(false);
    renderBlock();
    EXPECT_EQ(selectedItemText(), "Song BPM: 128.6");
    EXPECT_NEAR(engine().getParameter(QBParam(kTempo)), 128.6, 1e-4);
    screen->dataKnobValueChanged(+5000);  // held to 999
    EXPECT_EQ(selectedItemText(), "Song BPM: 999.0");
    // Any left turn on the switch turns it off.
    screen->selectItem(1);
    screen->dataKnobValueChanged(-1);
    EXPECT_EQ(selectedItemText(), "Global Tempo: Off");
    picture("screen-song-menu.png");
    screen->enterSelectionMode(kPatternMode);
    EXPECT_EQ(screen->toptitle().text(), "Song View");
    EXPECT_EQ(screen->folderTable().cellAtIndex(0)->string(), "Live Set");
    picture("screen-songs.png");
    engine().globals.SSongMode = 0;
}

TEST_F(ScreenCommandsTest, OnlyOneFingerInsideTheScreenIsFollowed) {
    settleInScene();
    EXPECT_FALSE(screen->touchBegan(touchAt({200, 0})));  // beside the screen
    ASSERT_TRUE(screen->touchBegan(touchAt({0, 0}, 1)));
    EXPECT_FALSE(screen->touchBegan(touchAt({10, 10}, 2)));
    EXPECT_FALSE(screen->touchMoved(touchAt({10, 10}, 2, sg::TouchPhase::Moved)));
    EXPECT_TRUE(screen->touchMoved(touchAt({5, 5}, 1, sg::TouchPhase::Moved)));
    screen->touchEnded(touchAt({5, 5}, 1, sg::TouchPhase::Ended));
    EXPECT_FALSE(screen->touchFollowed());
    // While a list reload is pending no touch is taken.
    screen->schedulePartChange();
    EXPECT_FALSE(screen->touchBegan(touchAt({0, 0}, 3)));
}

TEST_F(ScreenCommandsTest, TouchingThePatternLineOpensThePatternBrowserUnlessLocked) {
    settleInScene();
    screen->setPatternLabel("U00  Fixture");
    const sg::Point onPattern{-60, 0.3 * 180};
    screen->changeParameter(2052, 1);
    renderBlock();
    tap(onPattern);
    EXPECT_EQ(screen->selectionMode(), kMainDisplay);
    EXPECT_EQ(screen->msgLabel().text(), "Pattern Lock!");
    screen->changeParameter(2052, 0);
    renderBlock();
    tap(onPattern);
    EXPECT_EQ(screen->selectionMode(), kPatternMode);
}

TEST_F(ScreenCommandsTest, TouchingTheTempoLineOpensTheTempoItem) {
    settleInScene();
    screen->enterSelectionMode(kMainDisplay);
    tap({0, 90 - 6});
    EXPECT_EQ(screen->selectionMode(), kMenuMode);
    EXPECT_EQ(selectedItemText(), "Tempo: 120.0 BPM");
}

TEST_F(ScreenCommandsTest, APopUpClosesOnATouchBesideIt) {
    settleInScene();
    selectMenuItem("Pattern", "Scale");
    screen->enterButton();
    ASSERT_TRUE(screen->valueTable());
    tap({-100, -85});
    EXPECT_FALSE(screen->valueTable());
    EXPECT_EQ(screen->selectionMode(), kMenuMode);
}

TEST_F(ScreenCommandsTest, AUserPatternsRowMenuRenamesAndDuplicatesIt) {
    engine().globals.SUserBankSplit = 0;
    engine().goToPattern = 0;
    screen->enterSelectionMode(kPatternMode);
    TAVTable& items = screen->itemTable();
    screen->itemSwipe(1, 3);
    ASSERT_TRUE(items.cellAtIndex(3)->showsButton());
    ASSERT_TRUE(items.cellButtonHandler);
    items.cellButtonHandler(*items.cellAtIndex(3));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].buttons,
              (std::vector<std::string>{"Rename Pattern", "Init Pattern", "Duplicate Pattern", "Cancel"}));
    answer(0);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Rename Pattern");
    answer(1, std::string("Groove Ünïcode"));
    EXPECT_EQ(screen->itemTable().cellAtIndex(3)->string(), "U03  Groove Ünïcode");

    // The copy lands in the first free slot after it; the current pattern stays.
    items.cellButtonHandler(*screen->itemTable().cellAtIndex(3));
    answer(2);
    EXPECT_EQ(screen->msgLabel().text(), "Pattern duplicated");
    EXPECT_EQ(screen->itemTable().cellAtIndex(4)->string(), "U04  Groove Ünïcode");
    EXPECT_NE(int32_t(engine().patternNumber), 4);

    // Factory banks have no row menu.
    screen->selectFolder(screen->folderTable().cellCount() - 4);
    screen->itemSwipe(1, 0);
    if (screen->itemTable().cellCount() > 0) {
        EXPECT_FALSE(screen->itemTable().cellAtIndex(0)->showsButton());
    }
}

TEST_F(ScreenCommandsTest, TheSoundBrowsersActionRowsGetNoSwipeButton) {
    screen->enterSelectionMode(kPartWaveMode);
    TAVTable& folders = screen->folderTable();
    for (int i = 0; i < folders.cellCount(); ++i)
        if (folders.tagOfCell(i) == uint64_t(kUserSampleTag)) screen->selectFolder(i);
    ASSERT_EQ(folders.tagOfCell(folders.selectedIndex()), uint64_t(kUserSampleTag));
    TAVTable& items = screen->itemTable();
    for (int i = 0; i < items.cellCount(); ++i) {
        screen->itemSwipe(1, i);
        const int64_t tag = int64_t(items.tagOfCell(i));
        const bool file = tag == kUserSampleTag || tag == kSubFolderTag;
        EXPECT_EQ(items.cellAtIndex(i)->showsButton(), file) << items.cellAtIndex(i)->string();
        items.hideCellButtons();
    }
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

TEST_F(ScreenCommandsTest, OpeningTheMenuForANumberOpensItsValuesButNeverRunsACommand) {
    screen->openMenuForParameter(0x800B);  // "Quantize Part": a command
    EXPECT_EQ(screen->selectionMode(), kMenuMode);
    EXPECT_EQ(selectedItemText(), "Quantize Part");
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(screen->valueTable());

    screen->openMenuForParameter(kScale);
    ASSERT_TRUE(screen->valueTable());
    EXPECT_EQ(screen->valueTableParameter(), kScale);

    screen->exitButton();
    screen->exitButton();
    screen->openMenuForParameter(0x7777);  // carried by no item
    EXPECT_EQ(screen->selectionMode(), kMainDisplay);
    engine().globals.SSongMode = 1;
    screen->openMenuForParameter(kScale);  // the Pattern menu is not shown in song mode
    EXPECT_EQ(screen->selectionMode(), kMainDisplay);
    engine().globals.SSongMode = 0;
}

TEST_F(ScreenCommandsTest, UpAndDownCrossBetweenThePatternAndUtilsMenus) {
    selectMenuItem("Utils", "Quantize Part");
    screen->upButton();
    EXPECT_EQ(selectedItemText().rfind("MFX", 0), 0u);
    screen->downButton();
    EXPECT_EQ(selectedItemText(), "Quantize Part");
}

TEST_F(ScreenCommandsTest, UpAndDownOnTheMainDisplayStepThePatternUnlessLocked) {
    std::vector<int32_t> opened;
    screen->openPatternHandler = [&](int32_t code) { opened.push_back(code); };
    engine().goToPattern = 5;
    screen->enterSelectionMode(kMainDisplay);
    screen->downButton();
    screen->upButton();
    EXPECT_EQ(opened, (std::vector<int32_t>{6, 4}));
    screen->changeParameter(2052, 1);
    renderBlock();
    screen->downButton();
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(screen->msgLabel().text(), "Pattern Lock!");
    screen->changeParameter(2052, 0);
    renderBlock();
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

TEST_F(ScreenCommandsTest, ThePresetTabSlidesTheSoundBrowserOverToThePresetsAndBack) {
    settleInScene();
    screen->enterSelectionMode(kPartWaveMode);
    picture("screen-wave-tabs.png");
    const sg::Point presetTab{104 - 20, 90 - 17 - 9};
    tap(presetTab);
    settleInScene();
    EXPECT_EQ(screen->selectionMode(), kPartPresetMode);
    EXPECT_EQ(screen->toptitle().text(), "Part 1 Preset");
    picture("screen-presets-tabs.png");
    const sg::Point waveTab{-104 + 15, 90 - 17 - 9};
    tap(waveTab);
    settleInScene();
    EXPECT_EQ(screen->selectionMode(), kPartWaveMode);
    // Elsewhere the tabs are gone.
    screen->enterSelectionMode(kMenuMode);
    tap(presetTab);
    EXPECT_EQ(screen->selectionMode(), kMenuMode);
}

TEST_F(ScreenCommandsTest, SwipingAnImportedFolderRowOffersToDeleteItWithItsContents) {
    const std::filesystem::path folder = files::documentsFolder() / "Drums";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "kick.wav") << "RIFF";
    screen->enterSelectionMode(kPartWaveMode);
    RowList rows;
    rows.add("Samples", kUserSampleTag);
    rows.add("Drums", kSubFolderTag);
    screen->loadRows(screen->folderTable(), rows, 16);

    screen->folderSwipe(1, 0);  // not an imported folder
    screen->folderSwipe(-1, 1);  // swiped back
    EXPECT_TRUE(questions.empty());
    screen->folderSwipe(1, 1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Delete ''Drums'' folder?");
    answer(1);
    EXPECT_TRUE(std::filesystem::exists(folder)) << "Cancel keeps it";
    screen->folderSwipe(1, 1);
    answer(0);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_GT(screen->folderTable().cellCount(), 2) << "the folder list is the sound sources again";
}

// The wave list's rows name files of the documents folder: a selected row's
// file goes once the row has faded, and its place is selected again; a
// folder goes only when the question is answered with "Delete".
TEST_F(ScreenCommandsTest, DeletingAWaveListRowRemovesItsFileOrAfterAQuestionItsFolder) {
    const std::filesystem::path documents = files::documentsFolder();
    std::filesystem::create_directories(documents / "Loops");
    for (const char* name : {"a.wav", "b.wav", "Loops/c.wav"}) std::ofstream(documents / name) << "RIFF";
    screen->enterSelectionMode(kPartWaveMode);
    TAVTable& folders = screen->folderTable();
    for (int i = 0; i < folders.cellCount(); ++i)
        if (folders.tagOfCell(i) == uint64_t(kUserSampleTag)) tapRow(folders, i);
    const auto rowOf = [this](const std::string& text) {
        TAVTable& items = screen->itemTable();
        for (int i = 0; i < items.cellCount(); ++i)
            if (items.cellAtIndex(i)->string() == text) return i;
        return -1;
    };
    const int last = rowOf("b.wav");
    ASSERT_GE(last, 0);
    screen->itemTable().setSelectedIndex(last);
    screen->deleteSample(last);
    EXPECT_TRUE(std::filesystem::exists(documents / "b.wav")) << "the row fades first";
    settleInScene();
    EXPECT_FALSE(std::filesystem::exists(documents / "b.wav"));
    EXPECT_EQ(rowOf("b.wav"), -1);
    EXPECT_EQ(screen->itemTable().selectedIndex(), last);

    screen->deleteSample(rowOf("Loops"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Delete folder?");
    answer(1);
    settleInScene();
    EXPECT_TRUE(std::filesystem::exists(documents / "Loops")) << "Cancel keeps it";
    screen->deleteSample(rowOf("Loops"));
    answer(0);
    settleInScene();
    EXPECT_FALSE(std::filesystem::exists(documents / "Loops"));
    EXPECT_TRUE(std::filesystem::exists(documents / "a.wav"));
}

TEST_F(ScreenCommandsTest, SongCommandsAskAboutUnsavedChangesAndSharedPatterns) {
    auto positions = [](std::vector<int64_t> patterns) {
        plist::Array list;
        for (int64_t p : patterns) list.push_back(plist::Dictionary{{"#", p}, {"E", int64_t(1)}});
        return list;
    };
    Songs().assign({plist::Dictionary{{"NAME", "Verse"}, {"CHG", true}, {"LIST", positions({1, 2})}},
                    plist::Dictionary{{"NAME", "Chorus"}, {"LIST", positions({2})}}});
    engine().globals.SSongMode = 1;
    engine().currentSong = 0;
    std::vector<std::pair<std::string, std::string>> effects;
    screen->panelEffectHandler = [&](PanelEffect effect, int value, const std::string& text) {
        effects.emplace_back(panelEffectName(effect), text.empty() ? std::to_string(value) : text);
    };

    // A new song: the changed current song may be saved first.
    screen->runMenuCommand(0x8403);
    answer(1, "Bridge");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Save song ''Verse''?");
    EXPECT_TRUE(effects.empty());
    answer(1);
    EXPECT_EQ(effects, (std::vector<std::pair<std::string, std::string>>{{"addNewSong", "Bridge"}}));

    // Deleting with its patterns warns when another song plays one of them.
    effects.clear();
    screen->runMenuCommand(0x8405);
    answer(1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Conflict warning!");
    EXPECT_EQ(questions[0].buttons, (std::vector<std::string>{"Delete Song & Patterns", "Delete Song only", "Cancel"}));
    answer(1);
    EXPECT_EQ(effects, (std::vector<std::pair<std::string, std::string>>{{"deleteSong", "0"}}));
    engine().globals.SSongMode = 0;
    Songs().assign({});
}

}  // namespace
}  // namespace tonvaro
