/*
 * Puts the screen into named fixture states and checks the resulting texts, positions and
 * visibility of its nodes. For the states worth a picture, `shoot` enters the state, renders it,
 * writes the PNG and makes sure it is not blank; the test then reads the same live nodes. Other
 * tests enter a state and drive the screen directly, changing engine or panel fields first and
 * then calling the method that picks them up. Time passes only through `advanceFrame`, so
 * countdowns, blinking and delayed reloads are checked by counting frames.
 */
#include "plugin/ui/SKScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/QBDSP.h"
#include "panel/ScreenMeters.h"
#include "platform/files/Resources.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVCache.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"
#include "platform/files/ScratchDataRoot.h"
#include "tools/panelshot/ScreenFixture.h"
#include "tests/support/PictureProbe.h"

namespace tonvaro {
namespace {

// The screen in each fixture state, rendered off-screen at 4 pixels per
// point and kept as PNG in the test pictures folder.
class SKScreenTest : public ::testing::Test {
protected:
    // Declared ahead of the fixture, so it is constructed first and destroyed last, and the data
    // root exists for the fixture's whole life.
    files::ScratchDataRoot root;
    std::unique_ptr<ScreenFixture> fixture;

    void SetUp() override {
        // The resource folder is set and old textures are dropped before the fixture is built, so
        // that whatever it loads comes from the build's own resources.
        files::setResourceFolderForTesting(TONVARO_BUILD_RESOURCE_DIR);
        TAVCache::sharedInstance().purgeTextures();
        fixture = std::make_unique<ScreenFixture>(4);
    }
    void TearDown() override {
        // The fixture goes first, so its nodes are gone when the textures are purged. The scale
        // and the resource folder are settings shared beyond this object and are put back for the
        // next test.
        fixture.reset();
        TAVCache::sharedInstance().purgeTextures();
        setDeviceScaleFactor(1);
        files::resetResourceFolderForTesting();
    }

    SKScreen& screen() { return fixture->screen(); }

    // Renders the state, writes it and checks that the picture has both
    // glass and lit pixels in it.
    void shoot(const std::string& state) {
        // An assertion that fails in here leaves `shoot` only; the test that called it still runs
        // its own checks.
        ASSERT_TRUE(fixture->enter(state));
        const sg::Image& image = fixture->render();
        ASSERT_EQ(image.width(), 208 * 4);
        ASSERT_EQ(image.height(), 180 * 4);
        EXPECT_TRUE(image.writePng(test::pictureFolder() / ("screen-" + state + ".png")));
        std::set<uint32_t> shades;
        // Every seventh pixel both ways is enough: 119 columns by 103 rows of the 832 by 720
        // picture. The colours are packed without alpha, so a flat fill counts as one shade and
        // fails.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7) {
                const auto p = image.pixel(x, y);
                shades.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
            }
        EXPECT_GT(shades.size(), 8u) << state << " looks blank";
    }
};

TEST_F(SKScreenTest, MainDisplayWithMeters) {
    shoot("main");
    EXPECT_EQ(screen().toptitle().text(), "124.0 BPM");
    EXPECT_EQ(screen().partlabel().text(), "Part  03  :  CLAP");
    EXPECT_EQ(screen().patternlabel().text(), "U07  Warehouse Groove");
    EXPECT_EQ(screen().patternlabel().xScale(), 1);
    EXPECT_EQ(screen().partinfolabel().lineCount(), 3);
    EXPECT_FALSE(screen().editor().visible());
    EXPECT_FALSE(screen().smpEditor().visible());
    EXPECT_TRUE(screen().msgNode().isHidden());
    // Two whole bars and 6 of the 16 steps of the next, out of four bars: 2.375 / 4 = 0.594.
    EXPECT_NEAR(screen().patternProgressLine().xScale(), (2 + 6.0 / 16) / 4, 1e-9);

    ASSERT_FALSE(screen().chanbarLayer().isHidden());
    QBDSP& engine = fixture->engine();
    // The mixer order decides which part a column shows, so the values are looked up through the
    // column mapping and not by the column's own number.
    const bool swapped = engine.globals.SMixerOrder == 1;
    bool peakShown = false;
    for (int i = 0; i < 16; ++i) {
        const int part = meterColumnPart(i, swapped);
        // The display curves: the peak to the power 0.4, and the average
        // from the square sum of a 16,384-frame window, scaled by 1.414
        // (RMS to peak of a sine), to the power 0.4.
        const double peak = engine.partPeaks[engine.partPeakValid][part];
        // A square sum of 4096 gives sqrt(4096 / 16384) = 0.5, then 0.707, which is drawn at 0.707
        // to the power 0.4, about 0.87 of full height. The power lifts quiet parts: a level of
        // 0.01 still reaches about 0.16.
        const double rms = std::sqrt(engine.partRmsSums[part] / 16384) * 1.414;
        EXPECT_NEAR(screen().chanbar(i).yScale(), std::pow(peak, 0.4), 1e-5) << i;
        EXPECT_NEAR(screen().chanbarRMS(i).yScale(), std::pow(rms, 0.4), 1e-5) << i;
        peakShown |= !screen().chanbarPeak(i).isHidden();
    }
    EXPECT_TRUE(peakShown) << "part 1 reached full scale";
    // The panel's peak is that of index 2, the part labelled 03 above, read from the same valid
    // half of the peak buffers as the columns.
    EXPECT_EQ(fixture->panel().curPartPeak, engine.partPeaks[engine.partPeakValid][2]);

    // A long pattern name is squeezed to the glass, never cut.
    screen().setPatternLabel("U07  A Very Long Pattern Name That Does Not Fit");
    EXPECT_LT(screen().patternlabel().xScale(), 1);
    // Five points stay free on each side's share of the width, 198 in all: a name 264 points wide
    // would be scaled by 0.75. The scaled width is compared because the content size itself does
    // not change.
    EXPECT_NEAR(screen().patternlabel().contentSize().width * screen().patternlabel().xScale(), 208 - 10, 0.5);
}

TEST_F(SKScreenTest, StepEditorOnAMultiStepSelection) {
    shoot("stepeditor");
    ASSERT_TRUE(screen().editor().visible());
    EXPECT_TRUE(screen().chanbarLayer().isHidden());
    EXPECT_EQ(screen().toptitle().text(), "Edit Step: Velocity");
    // Steps without a condition ("---") and one at 75% disagree.
    const char* const expected[9] = {"\uFF0A", "\uFF0A", "---", "---", "\uFF0A", "100", "\uFF0A", "\uFF0A", "\uFF0A"};
    // The full-width asterisk stands for values that differ between the selected steps; where they
    // agree, the common value is shown.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(screen().editLabel(i).text(), expected[i]) << i;
    EXPECT_FALSE(screen().strokeSprite().visible());
    EXPECT_TRUE(screen().editLabel(7).visible());
    EXPECT_TRUE(screen().editCursorNode().visible());
    EXPECT_EQ(screen().editCursorNode().position(), screen().editLabel(5).position());
    // Steps 20 to 23 are columns 4 to 7 of page 1 (20 / 16 = 1). A column is 208 / 16 = 13 points
    // wide, so the selection starts at 52 and is 52 wide.
    EXPECT_EQ(screen().editStepNode().position().x, 208.0 * 4 / 16);
    EXPECT_EQ(screen().editStepNode().contentSize().width, 208.0 / 16 * 4);
    EXPECT_EQ(fixture->engine().curPage, 1);
    // Marks of the selected steps (20..23) are white; the others are not.
    int selected = 0;
    for (const auto& child : screen().notelayer().children()) {
        // A mark's name is a number with four places for each step, so names 80 to 95 belong to
        // steps 20 to 23. Every child of this layer needs a numeric name, since `stoi` throws on
        // anything else.
        const int step = std::stoi(child->name()) / 4;
        auto* mark = dynamic_cast<TAVSprite*>(child.get());
        ASSERT_TRUE(mark);
        const bool white = mark->color() == sg::Color::white();
        EXPECT_EQ(white, step >= 20 && step <= 23) << child->name();
        selected += white;
    }
    EXPECT_EQ(selected, 6);  // two two-note steps and two one-note steps
    EXPECT_EQ(screen().notegrid().children().size(), 16u);  // the top line and 15 step lines

    // Closing the editor brings back the tempo line.
    screen().hideEditor();
    EXPECT_FALSE(fixture->panel().stepEditor());
    EXPECT_EQ(screen().toptitle().text(), "124.0 BPM");
}

TEST_F(SKScreenTest, SampleViewHoldsTheZoomOfAShortSample) {
    shoot("sample");
    ASSERT_TRUE(screen().smpEditor().visible());
    EXPECT_TRUE(fixture->panel().sampleEditor());
    EXPECT_EQ(screen().toptitle().text(), "Edit Sample Loop");
    // One less than the number of blocks, as the spans between them are counted. 49 / 128 is below
    // 1, which leaves no room to zoom in.
    EXPECT_EQ(screen().scanLen(), 49);
    // Asked for 4×: 50 blocks cannot fill 128 columns, so the view stays whole.
    EXPECT_EQ(screen().sampleZoom(), 1);
    EXPECT_EQ(screen().sampleLeftEdge(), 0);
    EXPECT_EQ(screen().waveform().children().size(), 1u);
    EXPECT_TRUE(screen().sampleRange().visible());
    // At zoom 1 with the left edge at 0, a fraction of the sample maps straight to the glass: 0.45
    // * 0.999 * 208 is about 93.5 points.
    EXPECT_NEAR(screen().sampleRange().position().x, 0.45 * 0.999 * 208, 1e-3);
    EXPECT_FALSE(screen().wavesnumber().visible());
    EXPECT_TRUE(screen().smpButton(0).visible());
    EXPECT_TRUE(screen().smpButton(3).visible());
    EXPECT_TRUE(screen().chanbarLayer().isHidden());

    // A message is not shown over the sample view.
    screen().showMessage("Hello");
    EXPECT_TRUE(screen().msgNode().isHidden());
    screen().hideSampleEditor();
    EXPECT_FALSE(screen().smpEditor().visible());
    EXPECT_EQ(screen().sampleZoom(), 1);
}

TEST_F(SKScreenTest, WavetableOfTwoHundredFiftySixWaves) {
    shoot("wavetable");
    // The wavetable view uses the same editor node as the sample view. What tells them apart is
    // which children show: the table count here, the loop range and the buttons there.
    ASSERT_TRUE(screen().smpEditor().visible());
    EXPECT_TRUE(screen().showsWavetable());
    EXPECT_EQ(screen().toptitle().text(), "Wavetable View");
    EXPECT_EQ(screen().wavesnumber().text(), "Tables: 256");
    EXPECT_TRUE(screen().wavesnumber().visible());
    // One child however many waves there are, so 256 tables do not become 256 nodes.
    EXPECT_EQ(screen().waveform().children().size(), 1u);
    EXPECT_EQ(screen().wavepos().children().size(), 1u);
    EXPECT_FALSE(screen().sampleRange().visible());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(screen().smpButton(i).visible()) << i;
}

TEST_F(SKScreenTest, MessageBoxCountsDownWhereItIsShown) {
    ASSERT_TRUE(fixture->enter("main"));
    screen().showMessage("Part 3 Muted");
    EXPECT_FALSE(screen().msgNode().isHidden());
    EXPECT_EQ(screen().msgLabel().text(), "Part 3 Muted");
    EXPECT_EQ(screen().msgcount(), 120);
    EXPECT_NEAR(screen().msgNode().position().y, 0.13 * 180 - 6, 1e-9);  // above the meters
    // The count of 120 is in frames: after 119 the box is still there, and the next one hides it.
    for (int i = 0; i < 119; ++i) fixture->advanceFrame();
    EXPECT_FALSE(screen().msgNode().isHidden());
    fixture->advanceFrame();
    EXPECT_TRUE(screen().msgNode().isHidden());

    // Only the field is set, without `enterSelectionMode`, so the title keeps the main display's
    // tempo. That is what the last check relies on to show that 99 was not written.
    fixture->panel().selection = 6;  // a list is shown: centred, half as long
    screen().showMessage("Saved");
    EXPECT_EQ(screen().msgcount(), 60);
    EXPECT_EQ(screen().msgNode().position().y, 0);
    screen().showMessage("");
    EXPECT_TRUE(screen().msgNode().isHidden());
    // No tempo line over a list.
    screen().showBPM(99);
    EXPECT_EQ(screen().toptitle().text(), "124.0 BPM");
}

TEST_F(SKScreenTest, PatternNameBlinksWhileASwitchWaits) {
    ASSERT_TRUE(fixture->enter("main"));
    // The name blinks as long as the wanted pattern differs from the playing one.
    fixture->engine().goToPattern = 9;
    screen().setPatternLabel("U10  Next");
    int hiddenFrames = 0;
    for (int i = 0; i < 32; ++i) {
        fixture->advanceFrame();
        hiddenFrames += !screen().patternlabel().visible();
    }
    // Half of the 32 frames. Only the total is checked, so the test does not fix the frame at
    // which the blinking starts.
    EXPECT_EQ(hiddenFrames, 16);
    // The playing pattern catches up with the wanted one, and a single frame must be enough to
    // bring the name back, even from a hidden phase.
    fixture->engine().patternNumber = 9;
    fixture->advanceFrame();
    EXPECT_TRUE(screen().patternlabel().visible());
}

TEST_F(SKScreenTest, AutomationCurveOnlyForPartParameters) {
    ASSERT_TRUE(fixture->enter("stepeditor"));
    // Sixteen parts of 64 parameters take the addresses 0 to 1023, so 1028 belongs to no part and
    // gets no curve. 268 does belong to one, but without a recorded track there is nothing to
    // draw.
    screen().drawAutomationForParameter(1028);
    EXPECT_FALSE(screen().automation().visible());
    EXPECT_EQ(screen().automationCurve(), nullptr);
    screen().drawAutomationForParameter(4 * 64 + 12);  // a part parameter without a track
    EXPECT_FALSE(screen().automation().visible());
}

TEST_F(SKScreenTest, MenusAndTypeListsShowTheModelRows) {
    shoot("menus");
    EXPECT_EQ(screen().toptitle().text(), "Part 03 Settings");
    ASSERT_TRUE(screen().folderTable().visible());
    ASSERT_TRUE(screen().itemTable().visible());
    EXPECT_FALSE(screen().singleTable().visible());
    EXPECT_TRUE(screen().chanbarLayer().isHidden());
    const auto& folders = screen().folderTable().cells();
    // The sizes are asserted before the rows are read, because indexing the vector does not check
    // its bounds.
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[3]->text(), "Settings");
    EXPECT_EQ(screen().folderTable().selectedIndex(), 0);
    EXPECT_EQ(screen().itemTable().selectedIndex(), 3);
    const auto& items = screen().itemTable().cells();
    ASSERT_EQ(items.size(), 23u);  // the single-output Part menu
    // A row's tag is its own number and not its place in the list: the first row has 28.
    EXPECT_EQ(items[0]->tag(), 28);
    EXPECT_EQ(items[11]->text(), "Base Pitch: ---");
    EXPECT_FALSE(items[11]->enabled());
    EXPECT_TRUE(items[0]->enabled());

    // The filter list: the cursor on the current type, the mark on the saved one.
    fixture->panel().selection = 3;
    // The panel's field and the screen's lists are separate: the field alone does not fill a list,
    // so each mode change here sets the field and then tells the screen.
    screen().enterSelectionMode(3);
    EXPECT_EQ(screen().toptitle().text(), "Part 3 Filter");
    ASSERT_TRUE(screen().singleTable().visible());
    EXPECT_FALSE(screen().itemTable().visible());
    // The cursor and the check mark are independent, here on rows 2 and 9.
    EXPECT_EQ(screen().singleTable().selectedIndex(), 2);
    EXPECT_EQ(screen().singleTable().cells()[9]->text(), "HP \u2713");

    // A part change reloads the list on the second frame after it.
    fixture->engine().partRecord(2).filterType = 5;
    screen().schedulePartChange();
    fixture->advanceFrame();
    // The first frame must still show the old row; the new filter type 5 appears only with the
    // next one.
    EXPECT_EQ(screen().singleTable().selectedIndex(), 2);
    fixture->advanceFrame();
    EXPECT_EQ(screen().singleTable().selectedIndex(), 5);

    // Back on the main display the lists go and the tempo line returns.
    fixture->panel().selection = 0;
    screen().enterSelectionMode(0);
    EXPECT_FALSE(screen().singleTable().visible());
    EXPECT_EQ(screen().toptitle().text(), "124.0 BPM");
}

TEST_F(SKScreenTest, PatternSelectorAndValuePopUp) {
    ASSERT_TRUE(fixture->enter("main"));
    QBDSP& engine = fixture->engine();
    engine.globals.SUserBankSplit = 2;
    engine.goToPattern = 130;
    fixture->panel().selection = 7;
    screen().enterSelectionMode(7);
    EXPECT_EQ(screen().toptitle().text(), "Pattern Selector");
    EXPECT_EQ(screen().folderTable().selectedIndex(), 3);
    // The row is the pattern's place within its group of 64: 130 = 2 * 64 + 2, so row 2.
    EXPECT_EQ(screen().itemTable().selectedIndex(), 2);
    EXPECT_EQ(screen().itemTable().cells().size(), 64u);
    engine.goToPattern = 8192 + 5;  // bank B
    // Changing the wanted pattern does not move the cursors by itself; this call does it for both
    // lists without entering the mode again.
    screen().updatePatternCursor();
    EXPECT_EQ(screen().folderTable().selectedIndex(), 6);
    EXPECT_EQ(screen().itemTable().selectedIndex(), 5);

    fixture->panel().selection = 6;
    screen().showValueTable(2);
    ASSERT_NE(screen().valueTable(), nullptr);
    EXPECT_EQ(screen().valueTable()->tableH(), 84);
    screen().setValueTableParameter(1034);  // Key
    engine.safeSetParameter(1034, 4);
    // The new key has to be taken off the queue before `showCurrentValue` reads it.
    engine.dequeueMessages();
    // The rows pair a value with its text, and the cursor is found by value: key 4 is the third
    // pair, hence row 2. The rows must be loaded before the current value is looked up.
    screen().loadValueTableList({{0, "C"}, {2, "D"}, {4, "E"}});
    screen().showCurrentValue();
    EXPECT_EQ(screen().valueTable()->selectedIndex(), 2);
    screen().enterSelectionMode(6);  // entering a mode drops the pop-up
    EXPECT_EQ(screen().valueTable(), nullptr);
}

TEST_F(SKScreenTest, StyleFollowsTheSkin) {
    ASSERT_TRUE(fixture->enter("main"));
    QBDSP& engine = fixture->engine();
    engine.globals.SSkinScreenHue = 210;
    engine.globals.SSkinScreenSat = 50;
    screen().changeHue();
    // Full brightness with 50 percent saturation puts the channels between 0.5 and 1. Hue 210 lies
    // halfway between cyan (180) and blue (240), so red is 0.5, blue 1 and green 0.75.
    EXPECT_NEAR(screen().textColor().r, 0.5, 1e-6);
    EXPECT_NEAR(screen().textColor().g, 0.75, 1e-6);
    EXPECT_NEAR(screen().textColor().b, 1, 1e-6);
    // The colour must reach the nodes that already exist, not just the stored text colour.
    EXPECT_EQ(screen().patternlabel().color(), screen().textColor());
    EXPECT_EQ(screen().polyMeter().color(), screen().textColor());

    screen().setFontStyle(1);
    EXPECT_EQ(screen().tableFont(), "RobotoCondensed-Regular");
    EXPECT_EQ(screen().patternlabel().fontSize(), 19);
    EXPECT_EQ(screen().editLabel(0).fontSize(), 14);
    screen().setFontStyle(7);  // unknown: the font stays, the sizes follow it again
    EXPECT_EQ(screen().tableFont(), "RobotoCondensed-Regular");
    EXPECT_EQ(screen().msgLabel().fontSize(), 15);
    // Restyling changes fonts and sizes but must leave the texts as they were.
    EXPECT_EQ(screen().partlabel().text(), "Part  03  :  CLAP");
}

TEST_F(SKScreenTest, AnUnchangedScreenDrawsNothing) {
    ASSERT_TRUE(fixture->enter("wavetable"));
    fixture->render();
    // The first render draws the state that was just entered. The flag tells about the latest
    // render alone, so this second one shows whether anything keeps marking itself as changed.
    fixture->render();
    EXPECT_FALSE(fixture->lastRenderDrew());
}

// The browsing states of the screen's interaction, kept as pictures.
TEST_F(SKScreenTest, ValueListSampleBrowserAndSongEditor) {
    shoot("valuelist");
    ASSERT_NE(screen().valueTable(), nullptr);
    EXPECT_EQ(screen().valueTable()->cells().size(), 3u);
    // A fresh fixture, so that the next state is not entered on top of the last. The new one is
    // built before the old one is destroyed, so for a moment both exist.
    fixture = std::make_unique<ScreenFixture>(4);
    shoot("samplebrowser");
    EXPECT_GE(screen().itemTable().showingButton(), 0);
    fixture = std::make_unique<ScreenFixture>(4);
    shoot("songeditor");
    EXPECT_EQ(screen().toptitle().text(), "Song Edit: ending bar");
    // Value 1 is the END and value 2 the START, counted from 0 like the buttons themselves.
    EXPECT_EQ(screen().SEButtonValue(1), "8");
    EXPECT_EQ(screen().SEButtonValue(2), "2");
}

}  // namespace
}  // namespace tonvaro
