#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/QBDSP.h"
#include "engine/store/FirstStart.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "panel/ItemLists.h"
#include "panel/SelectionRows.h"
#include "platform/files/Resources.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TAVAlert.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVCache.h"
#include "plugin/ui/TAVLabel.h"
#include "platform/files/ScratchDataRoot.h"
#include "tests/plugin/ui/ScreenFixtureTest.h"
#include "tools/panelshot/ScreenFixture.h"

namespace fs = std::filesystem;

namespace tonvaro {
namespace {

// A scripted session: the screen over a real engine, driven by the panel's
// buttons and knob, with the recording panel standing in for the front panel.
class ScreenSessionTest : public test::ScreenFixtureTest {
protected:
    void enterMode(int mode) { panel().enterSelectionMode(mode); }

    static int rowStartingWith(const SKTable& table, const std::string& text) {
        for (size_t i = 0; i < table.cells().size(); ++i)
            if (table.cells()[i]->text().rfind(text, 0) == 0) return int(i);
        return -1;
    }
    static std::string rowText(const SKTable& table, int row) { return table.cells()[size_t(row)]->text(); }

    // Opens the menu holding `item` with the cursor on the row above it (on
    // the item when it is the menu's first).
    int openMenuAbove(const std::string& item) {
        enterMode(kMenuMode);
        for (size_t folder = 0; folder < screen().folderTable().cells().size(); ++folder) {
            screen().selectFolder(int(folder));
            const int row = rowStartingWith(screen().itemTable(), item);
            if (row >= 0) {
                screen().selectItem(std::max(row - 1, 0));
                return row;
            }
        }
        return -1;
    }
};

TEST_F(ScreenSessionTest, KnobOnTheSwingItemQueuesTheNewSwing) {
    const int swing = openMenuAbove("Swing");
    ASSERT_GT(swing, 0);
    screen().downButton();
    EXPECT_EQ(screen().itemTable().selectedIndex(), swing);
    engine().safeSetParameter(1039, 0);
    engine().dequeueMessages();
    panel().parameterSets.clear();
    screen().dataKnobValueChanged(1);
    ASSERT_EQ(panel().parameterSets.size(), 1u);
    EXPECT_EQ(panel().parameterSets[0].first, 1039);
    EXPECT_NEAR(panel().parameterSets[0].second, 0.05, 1e-6);
    engine().dequeueMessages();
    EXPECT_NEAR(engine().getParameter(1039), 0.05, 1e-6);
    EXPECT_EQ(screen().itemTable().selectedIndex(), swing);
    EXPECT_NE(rowText(screen().itemTable(), swing).find(": 5 %"), std::string::npos)
        << rowText(screen().itemTable(), swing);
}

TEST_F(ScreenSessionTest, SampleModeValueListOfAUserSamplePart) {
    const int part = 2;
    engine().curPart = part;
    engine().partRecord(part).partType = kUserSampleTag;
    const int row = openMenuAbove("Sample Mode");
    ASSERT_GT(row, 0);
    screen().downButton();
    screen().enterButton();
    ASSERT_NE(screen().valueTable(), nullptr);
    EXPECT_EQ(screen().valueTableParameter(), 37 + 64 * part);
    const int oneShot = rowStartingWith(*screen().valueTable(), "One-Shot");
    ASSERT_GE(oneShot, 0);
    panel().parameterSets.clear();
    screen().selectItem(oneShot);
    ASSERT_FALSE(panel().parameterSets.empty());
    EXPECT_EQ(panel().parameterSets.back(), std::make_pair(37 + 64 * part, 2.0f));
    engine().dequeueMessages();
    screen().exitButton();
    EXPECT_EQ(screen().valueTable(), nullptr);
    EXPECT_NE(rowText(screen().itemTable(), row).find(": One-Shot"), std::string::npos)
        << rowText(screen().itemTable(), row);
}

TEST_F(ScreenSessionTest, ImportingTheSameSampleTwiceThenDeletingTheCopy) {
    const fs::path picked = fs::path(root.path()) / "picked";
    fs::create_directories(picked);
    std::ofstream(picked / "Kick.WAV", std::ios::binary) << "RIFF";
    enterMode(kPartWaveMode);
    const int samples = rowStartingWith(screen().folderTable(), "Samples");
    ASSERT_GE(samples, 0);
    screen().selectFolder(samples);
    for (int i = 0; i < 2; ++i) {
        screen().setDocumentPickerOperation(kImportSamplesTag);
        screen().documentFileProcess({picked / "Kick.WAV"});
        EXPECT_EQ(screen().documentPickerOperation(), 0);
        EXPECT_EQ(screen().msgLabel().text(), "Sample(s) imported");
    }
    const fs::path au = firststart::auFolder();
    EXPECT_TRUE(fs::exists(au / "Kick.WAV"));
    ASSERT_TRUE(fs::exists(au / "Kick 1.WAV"));
    const int copy = rowStartingWith(screen().itemTable(), "Kick 1.WAV");
    ASSERT_GE(copy, 0);
    screen().itemSwipe(1, copy);
    EXPECT_EQ(screen().itemTable().showingButton(), copy);
    // The import rows get no button.
    const int importRow = rowStartingWith(screen().itemTable(), "Import Samples...");
    screen().itemTable().hideCellButtons();
    screen().itemSwipe(1, importRow);
    EXPECT_LT(screen().itemTable().showingButton(), 0);
    EXPECT_TRUE(screen().deleteSample(copy));
    EXPECT_FALSE(screen().itemTable().cells()[size_t(copy)]->enabled());
    EXPECT_TRUE(fs::exists(au / "Kick 1.WAV"));  // until the row has faded
    fixture->settle();
    EXPECT_FALSE(fs::exists(au / "Kick 1.WAV"));
    EXPECT_TRUE(fs::exists(au / "Kick.WAV"));
    EXPECT_LT(rowStartingWith(screen().itemTable(), "Kick 1.WAV"), 0);

    // A folder goes only after the user confirms.
    fs::create_directories(au / "Drums");
    screen().selectFolder(samples);
    const int drums = rowStartingWith(screen().itemTable(), "Drums");
    ASSERT_GE(drums, 0);
    panel().alerts.clear();
    EXPECT_TRUE(screen().deleteSample(drums));
    ASSERT_EQ(panel().alerts.size(), 1u);
    EXPECT_EQ(panel().alerts[0]->alert()->title(), "Delete folder?");
    panel().alerts[0]->alert()->pressAction(1);  // Cancel
    EXPECT_TRUE(fs::exists(au / "Drums"));
    EXPECT_TRUE(screen().itemTable().cells()[size_t(drums)]->enabled());
    screen().deleteSample(drums);
    panel().alerts[1]->alert()->pressAction(0);
    fixture->settle();
    EXPECT_FALSE(fs::exists(au / "Drums"));
}

TEST_F(ScreenSessionTest, EnterOnAnImportRowOpensThePickerAndImportsItsChoice) {
    const fs::path picked = fs::path(root.path()) / "picked";
    fs::create_directories(picked);
    std::ofstream(picked / "Snare.aif", std::ios::binary) << "FORM";
    enterMode(kPartWaveMode);
    screen().selectFolder(rowStartingWith(screen().folderTable(), "Samples"));
    const int importRow = rowStartingWith(screen().itemTable(), "Import Samples...");
    ASSERT_GE(importRow, 0);
    screen().selectItem(importRow);
    screen().enterButton();
    ASSERT_TRUE(panel().picker.has_value());
    EXPECT_TRUE(panel().picker->multiple);
    EXPECT_FALSE(panel().picker->folder);
    EXPECT_EQ(screen().documentPickerOperation(), kImportSamplesTag);
    panel().picker->onPick({picked / "Snare.aif"});
    EXPECT_TRUE(fs::exists(firststart::auFolder() / "Snare.aif"));
    EXPECT_GE(rowStartingWith(screen().itemTable(), "Snare.aif"), 0);
    EXPECT_EQ(screen().documentPickerOperation(), 0);
}

TEST_F(ScreenSessionTest, DuplicatingThePatternWritesTheFirstFreeSlot) {
    ASSERT_NE(QBPatterns, nullptr);
    engine().globals.SSongMode = 0;
    engine().goToPattern = 7;
    engine().patternNumber = 7;
    const int32_t free = QBPatterns->getEmptyUserPreset(7);
    ASSERT_GE(free, 0);
    enterMode(kPatternMode);
    screen().duplicatePattern(7);
    EXPECT_EQ(engine().patternNumber, free);
    EXPECT_EQ(engine().goToPattern, free);
    EXPECT_FALSE(QBPatterns->isEmptyUserPreset(free));
    EXPECT_EQ(screen().msgLabel().text(), "Pattern duplicated");
}

TEST_F(ScreenSessionTest, TransposeFromTheMenuAndQuantizeThroughItsAlert) {
    one_part_param& part = engine().partRecord(engine().curPart);
    for (one_note& step : part.notes) step = one_note{};
    part.notes[0].on = true;
    part.notes[0].midinote[0] = 127;
    part.notes[0].len = 2.5;
    const int transpose = openMenuAbove("Transpose Part Up");
    ASSERT_GT(transpose, 0);
    screen().downButton();
    screen().enterButton();
    EXPECT_EQ(part.notes[0].midinote[0], 0);
    EXPECT_EQ(screen().msgLabel().text(), "Transposed up");

    const int quantize = openMenuAbove("Quantize Part");
    ASSERT_GE(quantize, 0);
    screen().selectItem(quantize);
    panel().alerts.clear();
    screen().enterButton();
    ASSERT_EQ(panel().alerts.size(), 1u);
    const auto& alert = *panel().alerts[0]->alert();
    ASSERT_EQ(alert.actions().size(), 4u);
    EXPECT_EQ(alert.actions()[1].title, "Quantize note Length");
    EXPECT_EQ(part.notes[0].len, 2.5);
    panel().alerts[0]->alert()->pressAction(1);
    EXPECT_EQ(part.notes[0].len, 3);
}

TEST_F(ScreenSessionTest, MenuButtonsSkipSeparatorsAndCrossMenus) {
    enterMode(kMenuMode);
    SKTable& items = screen().itemTable();
    // The first item of the first menu: UP does nothing.
    screen().selectFolder(0);
    screen().selectItem(0);
    screen().upButton();
    EXPECT_EQ(screen().curMenuFolder(), 0);
    EXPECT_EQ(items.selectedIndex(), 0);
    // DOWN through the whole menu never lands on a disabled row and, from
    // the last row, opens the next menu on its first item.
    const int rows = int(items.cells().size());
    for (int i = 0; i < rows && screen().curMenuFolder() == 0; ++i) {
        screen().downButton();
        if (screen().curMenuFolder() == 0) {
            EXPECT_TRUE(items.selectedCell()->enabled()) << items.selectedIndex();
        }
    }
    EXPECT_EQ(screen().curMenuFolder(), 1);
    EXPECT_EQ(items.selectedIndex(), 0);
    screen().upButton();
    EXPECT_EQ(screen().curMenuFolder(), 0);
    EXPECT_EQ(items.selectedIndex(), rows - 1);
}

TEST_F(ScreenSessionTest, ValueListsNeverWrapAndEnterClosesThem) {
    engine().partRecord(engine().curPart).partType = kUserSampleTag;
    const int row = openMenuAbove("Sample Mode");
    ASSERT_GT(row, 0);
    screen().downButton();
    screen().enterButton();
    ASSERT_NE(screen().valueTable(), nullptr);
    SKTable& values = *screen().valueTable();
    screen().selectItem(0);
    screen().upButton();
    EXPECT_EQ(values.selectedIndex(), 0);
    const int last = int(values.cells().size()) - 1;
    screen().selectItem(last);
    screen().downButton();
    screen().dataKnobValueChanged(5);
    EXPECT_EQ(values.selectedIndex(), last);
    panel().calls.clear();
    screen().enterButton();  // as EXIT: no command runs
    EXPECT_EQ(screen().valueTable(), nullptr);
}

TEST_F(ScreenSessionTest, StepEditorFieldsWrapAndStepsFollowTheRhythm) {
    enter("stepeditor");
    panel().selection = kMainDisplay;
    panel().cursor = 9;
    screen().downButton();
    EXPECT_EQ(panel().cursor, 1);
    screen().upButton();
    EXPECT_EQ(panel().cursor, 9);
    panel().cursor = 0;
    panel().stepMulti = 0;
    panel().step = 11;
    engine().patternParams.stepsPerBar = 12;
    engine().patternParams.patternLength = 2;
    screen().dataKnobValueChanged(1);
    EXPECT_EQ(panel().step, 16);
    engine().patternParams.patternLength = 1;
    panel().step = 11;
    screen().downButton();
    EXPECT_EQ(panel().step, 0);
}

TEST_F(ScreenSessionTest, PatternSteppingAndTheLock) {
    engine().globals.SSongMode = 0;
    engine().goToPattern = 255;
    screen().dataKnobValueChanged(1);
    EXPECT_EQ(engine().goToPattern, 4096);
    engine().goToPattern = 0;
    screen().dataKnobValueChanged(-1);
    EXPECT_EQ(engine().goToPattern, -1000);
    engine().globals.SPatLock = 1;
    screen().dataKnobValueChanged(1);
    screen().downButton();
    EXPECT_EQ(engine().goToPattern, -1000);
    EXPECT_EQ(screen().msgLabel().text(), "Pattern Lock!");
}

TEST_F(ScreenSessionTest, SongPositionsStepWithinTheSong) {
    plist::Array list{plist::Dictionary{{"#", 1}}, plist::Dictionary{{"#", 2}}, plist::Dictionary{{"#", 3}}};
    Songs().assign({plist::Dictionary{{"NAME", "A"}, {"LIST", list}}});
    engine().globals.SSongMode = 1;
    engine().goToPattern = 2048 + 1;
    screen().dataKnobValueChanged(5);
    EXPECT_EQ(engine().goToPattern, 2048 + 2);
    screen().dataKnobValueChanged(-9);
    EXPECT_EQ(engine().goToPattern, 2048);
    Songs().assign({});
}

TEST_F(ScreenSessionTest, PatternSwipeOffersTheMenuOnTheCurrentPattern) {
    engine().globals.SSongMode = 0;
    engine().goToPattern = 7;
    enterMode(kPatternMode);
    SKTable& items = screen().itemTable();
    ASSERT_EQ(items.selectedIndex(), 7);
    screen().itemSwipe(1, 3);
    EXPECT_EQ(items.showingButton(), 7);
    items.hideCellButtons();
    screen().itemSwipe(-1, 3);
    EXPECT_LT(items.showingButton(), 0);
    // A factory bank offers nothing.
    const int bankA = rowStartingWith(screen().folderTable(), "Bank A");
    ASSERT_GE(bankA, 0);
    screen().selectFolder(bankA);
    screen().itemSwipe(1, 0);
    EXPECT_LT(items.showingButton(), 0);
}

TEST_F(ScreenSessionTest, ParameterChangesWithSideEffects) {
    panel().parameterSets.clear();
    screen().changeParameter(1038, 200);  // the pattern's tempo is not the screen's
    EXPECT_TRUE(panel().parameterSets.empty());
    for (const auto& [base, steps] : {std::pair{2.0f, 12.0f}, {1.0f, 16.0f}}) {
        panel().parameterSets.clear();
        screen().changeParameter(1036, base);
        ASSERT_EQ(panel().parameterSets.size(), 17u);
        for (int p = 0; p < 16; ++p) EXPECT_EQ(panel().parameterSets[size_t(p)], std::make_pair(p * 64 + 28, steps));
    }
    engine().globals.SSkinFont = 2;
    panel().calls.clear();
    screen().changeParameter(2082, 2);
    EXPECT_TRUE(panel().calls.empty());
    screen().changeParameter(2082, 3);
    EXPECT_EQ(engine().globals.SSkinFont, 3);
    EXPECT_EQ(panel().calls, (std::vector<std::string>{"waitForRenderCycle", "changeFont 3"}));
    screen().changeParameter(2090, 1.7f);
    EXPECT_EQ(engine().globals.SMixerOrder, 1);
}

TEST_F(ScreenSessionTest, PartLabelIsCutToEightCharacters) {
    const int row = openMenuAbove("Label");
    ASSERT_GE(row, 0);
    screen().selectItem(row);
    panel().alerts.clear();
    screen().enterButton();
    ASSERT_EQ(panel().alerts.size(), 1u);
    auto& alert = *panel().alerts[0]->alert();
    alert.textField()->text = "KickééééLong";
    alert.pressAction(0);
    EXPECT_STREQ(engine().partRecord(engine().curPart).label, "Kickéé");
    EXPECT_EQ(panel().selection, kMenuMode);
}

TEST_F(ScreenSessionTest, ChainLengthOfTheCurrentPattern) {
    engine().globals.SSongMode = 0;
    engine().patternNumber = 5;
    engine().patternParams.chainTo = -1;
    engine().patternParams.chainRepeat = 3;
    EXPECT_EQ(screen().chainLengthFromCurrentPattern(), 3);
    engine().patternNumber = 300;
    EXPECT_EQ(screen().chainLengthFromCurrentPattern(), 1);
}

TEST_F(ScreenSessionTest, PatternMenuRenamesThroughItsAlerts) {
    engine().globals.SSongMode = 0;
    engine().goToPattern = 7;
    engine().patternNumber = 7;
    enterMode(kPatternMode);
    screen().itemSwipe(1, 7);
    ASSERT_EQ(screen().itemTable().showingButton(), 7);
    panel().alerts.clear();
    screen().cellButton(true, 7);
    ASSERT_EQ(panel().alerts.size(), 1u);
    const auto& menu = *panel().alerts[0]->alert();
    ASSERT_EQ(menu.actions().size(), 4u);
    EXPECT_EQ(menu.actions()[0].title, "Rename Pattern");
    EXPECT_EQ(menu.actions()[2].title, "Duplicate Pattern");
    panel().alerts[0]->alert()->pressAction(0);
    ASSERT_EQ(panel().alerts.size(), 2u);
    auto& rename = *panel().alerts[1]->alert();
    EXPECT_EQ(rename.title(), "Rename Pattern");
    rename.textField()->text = "Night Drive Main Groove Extended";
    rename.pressAction(0);
    EXPECT_EQ(QBDSP::getPresetName(7), "Night Drive Main Gro");
    EXPECT_NE(panel().calls.end(), std::find(panel().calls.begin(), panel().calls.end(), "showPresetName"));
}

TEST_F(ScreenSessionTest, EmptyCurrentPatternClearsNotesAndResetsParameters) {
    for (int p = 0; p < 16; ++p) {
        engine().partRecord(p).notes[5].on = true;
        engine().partRecord(p).notes[5].midinote[0] = 40;
    }
    screen().runMenuCommand(0x8018);
    ASSERT_EQ(panel().alerts.size(), 1u);
    panel().alerts[0]->alert()->pressAction(1);  // Cancel
    EXPECT_TRUE(engine().partRecord(3).notes[5].on);
    screen().runMenuCommand(0x8018);
    panel().parameterSets.clear();
    panel().alerts[1]->alert()->pressAction(0);
    for (int p = 0; p < 16; ++p) EXPECT_FALSE(engine().partRecord(p).notes[5].on) << p;
    EXPECT_EQ(panel().parameterSets.size(), 16u * 7 + 3);
    EXPECT_EQ(panel().parameterSets.back(), std::make_pair(1045, 1.0f));
    EXPECT_EQ(screen().msgLabel().text(), "All parts clear");
}

TEST_F(ScreenSessionTest, ShiftCommandRotatesThePartWithinItsSteps) {
    one_part_param& part = engine().partRecord(engine().curPart);
    for (one_note& step : part.notes) step = one_note{};
    engine().patternParams.patternLength = 1;
    part.lastStep = 12;
    part.notes[11].on = true;
    part.notes[11].midinote[0] = 50;
    screen().runMenuCommand(0x8014);
    EXPECT_EQ(part.notes[0].midinote[0], 50);
    EXPECT_FALSE(part.notes[12].on);
    EXPECT_EQ(screen().msgLabel().text(), "Part shifted >>");
}

TEST_F(ScreenSessionTest, WithoutAnAudioUnitNoAlertShowsAndNoneHoldsASlot) {
    panel().hasAudioUnit = false;
    const std::size_t open = TAVAlert::openAlertCount();
    for (int i = 0; i < 8; ++i) screen().runMenuCommand(0x800B);
    EXPECT_TRUE(panel().alerts.empty());
    EXPECT_EQ(TAVAlert::openAlertCount(), open);
}

TEST_F(ScreenSessionTest, TextAlertReturnsTheTypedTextOrNothing) {
    std::vector<std::pair<int, std::optional<std::string>>> answers;
    auto handler = [&](int button, std::optional<std::string> text) { answers.emplace_back(button, text); };
    auto ok = TAVAlert::inputTextTitle("Rename Pattern", "", "Init", "OK", "Cancel", handler);
    ASSERT_NE(ok, nullptr);
    ok->alert()->textField()->text = "Groove";
    ok->alert()->pressAction(0);
    auto cancel = TAVAlert::inputTextTitle("Rename Pattern", "", "Init", "OK", "Cancel", handler);
    cancel->alert()->pressAction(1);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::make_pair(1, std::optional<std::string>("Groove")));
    EXPECT_EQ(answers[1], std::make_pair(0, std::optional<std::string>()));
}

}  // namespace
}  // namespace tonvaro
