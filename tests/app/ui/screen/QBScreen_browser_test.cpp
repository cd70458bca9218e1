#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "panel/ItemLists.h"
#include "platform/files/DataFolders.h"
#include "tests/app/ui/screen/ScreenFixture.h"

// The sound and pattern browsers of the app's screen: what they list, where
// they open, and what a pick does.
namespace tonvaro {
namespace {

std::vector<std::string> texts(const TAVTable& table) {
    std::vector<std::string> out;
    for (int i = 0; i < table.cellCount(); ++i) out.push_back(table.cellAtIndex(i)->string());
    return out;
}

std::string selectedText(const TAVTable& table) {
    const TAVCell* cell = table.selectedCell();
    return cell ? cell->string() : std::string("<none>");
}

TEST_F(QBScreenTest, ThePatternBrowserHasNoHostSlotAndOpensOnThePendingPattern) {
    struct Case {
        int split;
        int32_t pattern;
        std::string folder;
        int row;
    };
    for (const Case& c : {Case{0, 5, "User", 5}, Case{2, 70, "User 2", 6}, Case{0, 4096 + 2, "Bank A", 2}}) {
        engine().globals.SUserBankSplit = c.split;
        engine().goToPattern = c.pattern;
        screen->enterSelectionMode(kPatternMode);
        EXPECT_EQ(screen->toptitle().text(), "Pattern Selector");
        const std::vector<std::string> folders = texts(screen->folderTable());
        ASSERT_FALSE(folders.empty());
        EXPECT_EQ(folders.front(), c.split == 0 ? "User" : "User 1") << c.split;
        EXPECT_EQ(folders.back(), "Bank D");
        EXPECT_EQ(selectedText(screen->folderTable()), c.folder) << c.pattern;
        EXPECT_EQ(screen->itemTable().selectedIndex(), c.row) << c.pattern;
        EXPECT_EQ(int32_t(screen->itemTable().tagOfCell(c.row)), c.pattern);
        // "U70", two blanks, then the pattern's name.
        const char bank = c.pattern < 4096 ? 'U' : char('A' + (c.pattern >> 12) - 1);
        char code[8];
        std::snprintf(code, sizeof code, "%c%.2d  ", bank, int(c.pattern & 0xFFF));
        EXPECT_EQ(screen->itemTable().cellAtIndex(c.row)->string(), code + QBDSP::getPresetName(c.pattern));
    }
}

TEST_F(QBScreenTest, APickInThePatternBrowserAsksThePanelToOpenThatPattern) {
    std::vector<int32_t> opened;
    screen->openPatternHandler = [&](int32_t code) { opened.push_back(code); };
    engine().globals.SUserBankSplit = 0;
    engine().goToPattern = 0;
    screen->enterSelectionMode(kPatternMode);
    tapRow(screen->itemTable(), 3);
    screen->selectItem(100000);  // past the list: ignored
    screen->selectFolder(-1);
    EXPECT_EQ(opened, (std::vector<int32_t>{3}));
    // Another folder lists its own patterns, found by the folder's tag.
    tapRow(screen->folderTable(), 1);
    EXPECT_EQ(selectedText(screen->folderTable()), "Bank A");
    if (screen->itemTable().cellCount() > 0) {
        EXPECT_EQ(screen->itemTable().tagOfCell(0), 4096u);
    }
}

TEST_F(QBScreenTest, TheSoundBrowserOpensOnThePartsOscillatorAndAPickIsOneUndoStep) {
    const int32_t type = engine().partRecord(0).partType;
    screen->enterSelectionMode(kPartWaveMode);
    EXPECT_EQ(screen->toptitle().text(), "Part 1 Wave");
    const TAVTable& items = screen->itemTable();
    if (type >= 256) GTEST_SKIP() << "the fixture's first part is not an oscillator";
    ASSERT_GE(items.selectedIndex(), 0);
    EXPECT_EQ(int32_t(items.tagOfCell(items.selectedIndex())), type);

    // The data knob moves to the next sound and sets it; the new kind of
    // sound starts with its edit knobs on their effects again.
    engine().safeSetParameter(QBParam(38), 1);
    renderBlock();
    screen->dataKnobValueChanged(+1);
    renderBlock();
    const int32_t picked = int32_t(items.tagOfCell(items.selectedIndex()));
    EXPECT_NE(picked, type);
    EXPECT_EQ(engine().partRecord(0).partType, picked);
    EXPECT_EQ(engine().getParameter(QBParam(38)), 0);
    ASSERT_TRUE(engine().undoMan->undo());
    renderBlock();
    EXPECT_EQ(engine().partRecord(0).partType, type);
}

TEST_F(QBScreenTest, ThePresetBrowserListsItsFoldersAndOpensOnTheUserFolder) {
    screen->enterSelectionMode(kPartPresetMode);
    EXPECT_EQ(screen->toptitle().text(), "Part 1 Preset");
    const std::vector<std::string> folders = texts(screen->folderTable());
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), "User");
    EXPECT_EQ(screen->folderTable().selectedIndex(), 0);
    EXPECT_FALSE(screen->folderTable().isHidden());
}

// Each browsing mode drawn for looking at.
TEST_F(QBScreenTest, PicturesOfEveryBrowsingMode) {
    struct Case {
        int mode;
        const char* file;
    };
    const Case cases[] = {{kMainDisplay, "screen-main.png"},        {kPartWaveMode, "screen-wave.png"},
                          {kPartPresetMode, "screen-presets.png"},  {kFilterMode, "screen-filter.png"},
                          {kModulatorMode, "screen-modulator.png"}, {kInsertEffectMode, "screen-ifx.png"},
                          {kPatternMode, "screen-patterns.png"}};
    engine().goToPattern = int32_t(engine().patternNumber);  // no pattern change pending: no blink
    screen->setPatternLabel("U00  Fixture pattern");
    screen->showPartNumber();
    for (const Case& c : cases) {
        screen->enterSelectionMode(c.mode);
        const sg::Image image = picture(c.file);
        EXPECT_EQ(image.pixel(2, 110).r, 90) << c.file;  // nothing drawn outside the screen
    }
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

TEST_F(QBScreenTest, TheKnobWrapsPastTheListsEndUnlessAnEncoderLimitsIt) {
    screen->enterSelectionMode(kFilterMode);
    TAVTable& list = screen->singleTable();
    const int last = list.cellCount() - 1;
    ASSERT_GT(last, 0);
    for (const bool limit : {false, true}) {
        screen->limitMenus = limit;
        screen->selectItem(last);
        screen->dataKnobValueChanged(+1);
        EXPECT_EQ(list.selectedIndex(), limit ? last : 0) << limit;
        renderBlock();
        EXPECT_EQ(engine().getParameter(QBParam(15)), float(list.tagOfCell(list.selectedIndex()))) << limit;
    }
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

TEST_F(QBScreenTest, EnterOpensASampleFolderUnderASlidingCoverAndTheBackRowLeavesIt) {
    const std::filesystem::path drums = files::documentsFolder() / "Drums";
    std::filesystem::create_directories(drums);
    std::ofstream(drums / "kick.wav") << "not really audio";
    screen->enterSelectionMode(kPartWaveMode);
    TAVTable& folders = screen->folderTable();
    for (int i = 0; i < folders.cellCount(); ++i)
        if (folders.tagOfCell(i) == uint64_t(kUserSampleTag)) tapRow(folders, i);
    TAVTable& items = screen->itemTable();
    int drumsRow = -1;
    for (int i = 0; i < items.cellCount(); ++i)
        if (items.cellAtIndex(i)->string() == "Drums") drumsRow = i;
    ASSERT_GE(drumsRow, 0);
    tapRow(items, drumsRow);
    screen->enterButton();
    settleInScene();
    EXPECT_EQ(screen->currentSamplePath(), "Drums");
    EXPECT_FALSE(screen->singleTable().isHidden());
    EXPECT_EQ(texts(screen->singleTable()), (std::vector<std::string>{"[..]", "kick.wav"}));
    screen->selectItem(0);
    screen->enterButton();
    EXPECT_EQ(screen->currentSamplePath(), "");
    EXPECT_FALSE(screen->itemTable().isHidden());
}

}  // namespace
}  // namespace tonvaro
