#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVTable.h"
#include "panel/MenuTree.h"
#include "panel/NameTables.h"
#include "panel/SelectionRows.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "tests/app/ui/screen/ScreenFixture.h"
#include "tests/support/PictureProbe.h"

// The app's screen at its 208 x 180 size over a real engine: the menus, the
// data knob on a value, the value pop-up, messages, and a picture of the
// screen for looking at.
namespace tonvaro {
namespace {

TEST_F(QBScreenTest, TheDataKnobStepsTheSelectedMenuValueInTheEngineAndTheRow) {
    selectMenuItem("Pattern", "Tempo");
    const float before = engine().getParameter(QBParam(kTempo));
    screen->dataKnobValueChanged(+3);
    renderBlock();
    EXPECT_FLOAT_EQ(engine().getParameter(QBParam(kTempo)), before + 3);
    EXPECT_EQ(selectedItemText(), "Tempo: 123.0 BPM");
    // SHIFT makes the steps fine; turning back lands on the start again.
    screen->setShiftHeld(true);
    screen->dataKnobValueChanged(-10);
    screen->setShiftHeld(false);
    screen->dataKnobValueChanged(-2);
    renderBlock();
    EXPECT_FLOAT_EQ(engine().getParameter(QBParam(kTempo)), before);
    EXPECT_EQ(selectedItemText(), "Tempo: 120.0 BPM");
}

TEST_F(QBScreenTest, ATempoChosenInTheMenuTakesEffectWithOrWithoutTheTempoLock) {
    for (const bool locked : {false, true}) {
        engine().safeSetParameter(QBParam(kTempoLock), locked ? 1 : 0);
        engine().safeSetParameter(QBParam(kTempo), 120);
        renderBlock();
        selectMenuItem("Pattern", "Tempo");
        screen->dataKnobValueChanged(+3);
        renderBlock();
        EXPECT_DOUBLE_EQ(double(engine().currentTempo), 123) << locked;
        EXPECT_EQ(engine().globals.STempoLock, locked ? 1 : 0) << locked;
    }
}

TEST_F(QBScreenTest, EnterOnAListValueOpensItsPopUpOnTheCurrentValueAndAPickSetsIt) {
    selectMenuItem("Pattern", "Scale");
    screen->enterButton();
    ASSERT_TRUE(screen->valueTable());
    TAVTable& values = *screen->valueTable();
    EXPECT_EQ(values.cellCount(), int(scaleNames().size()));
    EXPECT_EQ(values.cellCount(), 36);
    EXPECT_EQ(values.tagOfCell(values.selectedIndex()), 2u);
    EXPECT_EQ(screen->valueTableParameter(), kScale);

    // The knob walks the pop-up and sets each value it lands on.
    screen->dataKnobValueChanged(+1);
    renderBlock();
    EXPECT_EQ(engine().getParameter(QBParam(kScale)), 3);
    EXPECT_EQ(values.tagOfCell(values.selectedIndex()), 3u);
    // It stops at the ends instead of wrapping.
    screen->dataKnobValueChanged(-100);
    renderBlock();
    EXPECT_EQ(engine().getParameter(QBParam(kScale)), 0);

    // EXIT closes the pop-up and the row reads the new value; EXIT again
    // leaves the lists.
    screen->exitButton();
    EXPECT_FALSE(screen->valueTable());
    EXPECT_EQ(selectedItemText().rfind("Scale: ", 0), 0u);
    EXPECT_EQ(selectedItemText(), "Scale: " + *nameForValue(scaleNames(), 0));
    screen->exitButton();
    EXPECT_EQ(screen->selectionMode(), kMainDisplay);
    EXPECT_TRUE(screen->itemTable().isHidden());
}

TEST_F(QBScreenTest, PartItemsEditTheCurrentPartOnly) {
    for (const int part : {0, 15}) {
        engine().curPart = part;
        const float own = engine().getParameter(QBParam(part * 64 + 28));
        const float other = engine().getParameter(QBParam((15 - part) * 64 + 28));
        selectMenuItem("Part", "Steps");
        EXPECT_EQ(screen->toptitle().text(), part == 0 ? "Part 01 Settings" : "Part 16 Settings");
        screen->dataKnobValueChanged(+1);
        renderBlock();
        EXPECT_EQ(engine().getParameter(QBParam(part * 64 + 28)), own + 1) << part;
        EXPECT_EQ(engine().getParameter(QBParam((15 - part) * 64 + 28)), other) << part;
    }
}

TEST_F(QBScreenTest, SongModeShowsOnlyTheSongMenu) {
    engine().globals.SSongMode = 1;
    screen->enterSelectionMode(kMenuMode);
    ASSERT_EQ(screen->folderTable().cellCount(), 1);
    EXPECT_EQ(screen->folderTable().cellAtIndex(0)->string(), "Song");
    EXPECT_EQ(screen->toptitle().text(), "Song Menu");
    engine().globals.SSongMode = 0;
    screen->enterSelectionMode(kMenuMode);
    EXPECT_EQ(screen->folderTable().cellCount(), 3);
}

TEST_F(QBScreenTest, UpAndDownWalkTheMenuItemsAndCrossIntoTheNeighbouringMenus) {
    screen->enterSelectionMode(kMenuMode);
    TAVTable& items = screen->itemTable();
    ASSERT_EQ(items.selectedIndex(), 0);
    const int folder = screen->curMenuFolder();
    screen->upButton();
    if (folder == 0) {
        EXPECT_EQ(screen->curMenuFolder(), 0);
    } else {
        EXPECT_EQ(screen->curMenuFolder(), folder - 1);
    }
    screen->selectFolder(0);
    screen->downButton();
    EXPECT_GT(items.selectedIndex(), 0);
    EXPECT_TRUE(items.selectedCell()->enabled());
}

TEST_F(QBScreenTest, AMessageStaysForItsFramesLongerOnTheMainDisplayThanOverAList) {
    struct Case {
        int mode;
        int frames;
    };
    for (const Case& c : {Case{kMainDisplay, QBScreen::kMessageFrames}, Case{kMenuMode, QBScreen::kMessageFrames / 2}}) {
        screen->enterSelectionMode(c.mode);
        screen->showMessage("Saved");
        for (int i = 0; i < c.frames - 1; ++i) screen->update();
        EXPECT_FALSE(screen->msgNode().isHidden()) << c.mode;
        screen->update();
        EXPECT_TRUE(screen->msgNode().isHidden()) << c.mode;
    }
    screen->showMessage("Saved");
    screen->showMessage("");
    EXPECT_TRUE(screen->msgNode().isHidden());
}

TEST_F(QBScreenTest, TheMainDisplayShowsTheTempoAndLongPatternNamesFitTheScreen) {
    screen->enterSelectionMode(kMainDisplay);
    EXPECT_EQ(screen->toptitle().text(), "120.0 BPM");
    screen->setPatternLabel("A01 A pattern name far too long for the screen's width");
    const double shown = screen->patternlabel().textSize().width * screen->patternlabel().xScale();
    EXPECT_LE(shown, 208 - 10 + 0.01);
}

TEST_F(QBScreenTest, APictureShowsTheMenusClippedToTheScreen) {
    auto scene = std::make_shared<sg::Scene>(sg::Size{248, 220});
    scene->setBackgroundColor(app::rgbColor(90, 90, 90));
    screen->setPosition({124, 110});
    scene->addChild(screen);
    selectMenuItem("Pattern", "Scale");
    for (int i = 0; i < 60; ++i) scene->update(1.0 / 60);  // the lists glide to the selection
    sg::SceneRenderer menus(scene);
    menus.render();
    // Outside the screen's rectangle the scene's own colour is untouched.
    const auto& image = menus.image();
    for (int x : {2, 245}) {
        const auto outside = image.pixel(x, 110);
        EXPECT_EQ(outside.r, 90) << x;
    }
    EXPECT_TRUE(image.writePng(test::pictureFolder() / "screen-menus.png"));
    screen->enterButton();
    for (int i = 0; i < 60; ++i) scene->update(1.0 / 60);
    sg::SceneRenderer popup(scene);
    popup.render();
    EXPECT_TRUE(popup.image().writePng(test::pictureFolder() / "screen-scale-popup.png"));
}

}  // namespace
}  // namespace tonvaro
