#include "plugin/ui/SKBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "SheetFixture.h"
#include "engine/core/QBDSP.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "tests/plugin/ui/RecordingWidgetPanel.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

using sg::Point;

void expectColorNear(const sg::Color& actual, const sg::Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6);
    EXPECT_NEAR(actual.g, expected.g, 1e-6);
    EXPECT_NEAR(actual.b, expected.b, 1e-6);
    EXPECT_NEAR(actual.a, expected.a, 1e-6);
}

// Pad modes of the panel.
constexpr int kTrigger = 1, kStepEdit = 2, kKeyboard = 3;

// A bar selector on the generated sheet, on a recording panel in front of a
// real engine whose clock the tests place.
class SKBarTest : public test::GeneratedSheetTest {
protected:
    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();
    std::shared_ptr<test::RecordingWidgetPanel> panel = std::make_shared<test::RecordingWidgetPanel>(engine.get());
    std::shared_ptr<SKBar> bar;

    void SetUp() override {
        test::GeneratedSheetTest::SetUp();
        bar = std::make_shared<SKBar>();
        bar->setMainlayer(panel);
    }

    void setPatternLength(int bars) { engine->setParameter(1033, float(bars), 0); }
    // The clock at a beat, every part's cursor aligned to it, as a jump does.
    void playAt(double beat) {
        engine->setTimeline(beat);
        engine->syncCursors();
    }
    // A press and release of one of the selector's buttons.
    static void press(SKButton& button) {
        button.performTouch();
        button.releaseTouch();
    }
    int octave() const { return engine->globals.SOctave; }
};

TEST_F(SKBarTest, LcdShowsTheCurrentPartsPlayingBar) {
    struct Case {
        int length;
        double beat;
        int part, partSteps;  // the current part and its steps per bar
        int shown;            // the bar number shown
    };
    const Case cases[] = {
        {4, 0, 0, 16, 1},
        {4, 20, 0, 16, 2},    // bar 6 of a 4-bar pattern plays its bar 2
        {8, 20, 0, 16, 6},    // lower row of the map
        {8, 31.5, 0, 16, 8},
        {2, -2, 0, 16, 1},    // the pre-roll counts from the last bar; the display shows bar 1
        {8, -0.25, 0, 16, 1},
        {4, 3.5, 5, 12, 2},   // step 14 of a 12-step part lies in its second bar
    };
    bar->setModel(1);
    for (const Case& c : cases) {
        setPatternLength(c.length);
        engine->curPart = c.part;
        engine->partRecord(c.part).lastStep = c.partSteps;
        playAt(c.beat);
        bar->displayCursors();
        const std::string at = std::to_string(c.length) + " bars at beat " + std::to_string(c.beat);
        EXPECT_EQ(bar->digitFrame(), "rk_d" + std::to_string(c.shown) + ".png") << at;
        EXPECT_EQ(bar->barcurLabel().text(), std::to_string(c.shown)) << at;
        const int b = c.shown - 1;
        EXPECT_EQ(bar->barcurLabel().position(), (Point{(b % 4) * 11 - 16.5, b < 4 ? 15.0 : -14.0})) << at;
        EXPECT_EQ(bar->barcur().position(), (Point{(b % 4) * 11 - 16.5, b < 4 ? 15.0 : -15.0})) << at;
        EXPECT_EQ(bar->currentBar(), b) << at;
        // Showing the playing bar only: no selection on the LCD.
        EXPECT_FALSE(bar->barcurLabel().visible());
        EXPECT_TRUE(bar->barlabel().visible());
        EXPECT_FALSE(bar->octlabel().visible());
    }
}

TEST_F(SKBarTest, ArrowsStepThePageAroundThePattern) {
    struct Case {
        int length, from;
        bool plus;
        int to;
    };
    const Case cases[] = {
        {4, 3, true, 0}, {4, 0, false, 3}, {4, 1, true, 2}, {8, 6, true, 7}, {1, 0, true, 0}, {1, 0, false, 0},
        // A page left beyond a shortened pattern comes back inside it.
        {2, 5, false, 1}, {2, 5, true, 0},
    };
    bar->setModel(1);
    panel->mode = kStepEdit;
    for (const Case& c : cases) {
        setPatternLength(c.length);
        engine->curPage = c.from;
        panel->calls.clear();
        press(c.plus ? bar->rightButton() : bar->leftButton());
        const std::string at = std::to_string(c.length) + " bars from page " + std::to_string(c.from);
        EXPECT_EQ(engine->curPage, c.to) << at;
        EXPECT_TRUE(panel->called("displayPads")) << at;
        EXPECT_TRUE(panel->called("showMessage Bar: " + std::to_string(c.to + 1))) << at;
        // Only the open step editor follows the page.
        EXPECT_FALSE(panel->called("setStepCursor " + std::to_string(c.to * 16))) << at;
    }
    bar->displayCursors();
    EXPECT_EQ(bar->digitFrame(), "rk_d1.png");
    EXPECT_TRUE(bar->barcurLabel().visible());
}

TEST_F(SKBarTest, PageChoiceInTheStepEditorMovesItsCursorToTheSameStep) {
    setPatternLength(4);
    panel->mode = kTrigger;  // the open step editor decides, not the pad mode
    panel->stepEditorOpen = true;
    panel->editedStep = 16 * 3 + 5;
    panel->editStepMulti = 4;
    bar->tapPageButton(2);
    EXPECT_EQ(engine->curPage, 2);
    EXPECT_TRUE(panel->called("setStepCursor 37"));
    EXPECT_EQ(panel->editStepMulti, 0);
    EXPECT_TRUE(panel->called("showMessage Bar: 3"));
    for (int j = 0; j < 4; ++j) EXPECT_EQ(bar->pageButton(j).value() & 1, j == 2 ? 1 : 0) << j;

    // With Shift held the pad mode decides: trigger mode selects nothing.
    panel->shift = true;
    panel->calls.clear();
    bar->tapPageButton(0);
    EXPECT_EQ(engine->curPage, 2);
    EXPECT_TRUE(panel->calls.empty());
}

TEST_F(SKBarTest, OctaveStaysWithinMinusFourToThree) {
    struct Case {
        int model;
        int from;
        int button;  // page button 0..3 for model 0; −1 or +1 arrow for model 1
        int to;
    };
    const Case cases[] = {
        {1, 3, +1, 3}, {1, 2, +1, 3}, {1, -4, -1, -4}, {1, -3, -1, -4}, {1, 0, -1, -1},
        {0, 3, 3, 3},  {0, 2, 3, 3},  {0, -4, 0, -4},  {0, -3, 0, -4},  {0, 3, 1, -1}, {0, -4, 2, 0},
    };
    panel->mode = kKeyboard;
    for (const Case& c : cases) {
        bar->setModel(c.model);
        engine->globals.SOctave = c.from;
        panel->calls.clear();
        if (c.model == 0) press(bar->pageButton(c.button));
        else press(c.button < 0 ? bar->leftButton() : bar->rightButton());
        const std::string at = "model " + std::to_string(c.model) + " from " + std::to_string(c.from);
        EXPECT_EQ(octave(), c.to) << at;
        EXPECT_TRUE(panel->called("displayKeyLabels")) << at;
        EXPECT_TRUE(panel->called("showMessage Octave: " + std::to_string(c.to + 3))) << at;
        EXPECT_FALSE(panel->called("displayPads")) << at;
    }
}

TEST_F(SKBarTest, LcdShowsTheLowestOctaveAsOneWithAMinusSign) {
    bar->setModel(1);
    panel->mode = kKeyboard;
    engine->globals.SOctave = -4;
    bar->displayCursors();
    EXPECT_EQ(bar->digitFrame(), "rk_d1.png");
    EXPECT_TRUE(bar->minus().visible());
    EXPECT_TRUE(bar->octlabel().visible());
    EXPECT_FALSE(bar->barlabel().visible());

    engine->globals.SOctave = -3;
    bar->displayCursors();
    EXPECT_EQ(bar->digitFrame(), "rk_d0.png");
    EXPECT_FALSE(bar->minus().visible());
}

TEST_F(SKBarTest, PageButtonsLightTheOctaveAndBlinkBeyondThem) {
    struct Case {
        int octave, button, blink;
    };
    const Case cases[] = {
        {-4, 0, SKButton::kBlinkSlow}, {-3, 0, SKButton::kBlinkFast}, {-2, 0, SKButton::kBlinkNone},
        {0, 2, SKButton::kBlinkNone},  {1, 3, SKButton::kBlinkNone},  {2, 3, SKButton::kBlinkFast},
        {3, 3, SKButton::kBlinkSlow},
    };
    panel->mode = kKeyboard;
    for (const Case& c : cases) {
        engine->globals.SOctave = c.octave;
        bar->displayCursors();
        for (int j = 0; j < 4; ++j) {
            const SKButton& b = bar->pageButton(j);
            const bool shown = j == c.button;
            EXPECT_EQ(b.blinkMode(), shown ? c.blink : SKButton::kBlinkNone) << c.octave << " button " << j;
            if (shown && c.blink != SKButton::kBlinkNone) EXPECT_EQ(b.blinkMask, 1);
            else EXPECT_EQ(b.value() & 1, shown ? 1 : 0) << c.octave << " button " << j;
        }
    }

    // Leaving octave mode stops the blinking, so the page shows again.
    panel->mode = kStepEdit;
    engine->curPage = 1;
    bar->displayCursors();
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(bar->pageButton(j).blinkMode(), SKButton::kBlinkNone) << j;
        EXPECT_EQ(bar->pageButton(j).value() & 1, j == 1 ? 1 : 0) << j;
    }
}

TEST_F(SKBarTest, PageButtonsMarkThePlayingBarBesideTheSelection) {
    setPatternLength(8);
    panel->mode = kStepEdit;
    engine->curPage = 3;
    playAt(4 * 1 + 2);  // bar 2
    bar->displayCursors();
    for (int j = 0; j < 4; ++j) EXPECT_EQ(bar->pageButton(j).value(), (j == 1 ? 2 : 0) | (j == 3 ? 1 : 0)) << j;

    // Bars 5 to 8 have no button; outside bar mode nothing is selected.
    playAt(4 * 5);
    panel->mode = kTrigger;
    bar->displayCursors();
    for (int j = 0; j < 4; ++j) EXPECT_EQ(bar->pageButton(j).value(), 0) << j;
}

TEST_F(SKBarTest, BothArrowsToggleFollowCursorExceptInOctaveMode) {
    bar->setModel(1);
    setPatternLength(4);
    panel->mode = kStepEdit;
    bar->rightButton().performTouch();  // "+" alone moves to page 2
    ASSERT_EQ(engine->curPage, 1);
    press(bar->leftButton());
    EXPECT_EQ(engine->curPage, 1);
    EXPECT_EQ(engine->globals.SFollowCursor, 1);
    EXPECT_EQ(engine->getParameter(2073), 1.0f);
    EXPECT_TRUE(panel->called("showMessage Follow Cursor ON"));
    press(bar->leftButton());
    EXPECT_EQ(engine->globals.SFollowCursor, 0);
    EXPECT_TRUE(panel->called("showMessage Follow Cursor OFF"));
    bar->rightButton().releaseTouch();

    panel->mode = kKeyboard;
    engine->globals.SOctave = 0;
    bar->rightButton().performTouch();
    press(bar->leftButton());
    EXPECT_EQ(octave(), 0);  // up, then down again
    EXPECT_EQ(engine->globals.SFollowCursor, 0);
}

TEST_F(SKBarTest, ArrowAndFlatShowThePress) {
    bar->setModel(1);
    bar->leftButton().performTouch();
    EXPECT_EQ(bar->leftButton().value(), 1);
    EXPECT_DOUBLE_EQ(bar->leftFlat().opacity(), 0.7);
    EXPECT_DOUBLE_EQ(bar->rightFlat().opacity(), 1);
    bar->leftButton().releaseTouch();
    EXPECT_EQ(bar->leftButton().value(), 0);
    EXPECT_DOUBLE_EQ(bar->leftFlat().opacity(), 1);
}

TEST_F(SKBarTest, ButtonStylesPickFlatPlatesOrArrowFaces) {
    engine->globals.SSkinH = 0;
    engine->globals.SSkinS = 100;
    engine->globals.SSkinB = 50;
    engine->globals.SSkinTexture = 2;
    panel->editLines = sg::Color::rgb8(10, 20, 30);

    bar->setButtonStyle(0);
    EXPECT_TRUE(bar->leftFlat().visible());
    EXPECT_FALSE(bar->rightButton().face().visible());
    expectColorNear(bar->leftFlat().color(), {0.4, 0, 0, 1});  // brightness 0.5 × 0.8
    EXPECT_EQ(bar->rightButton().label().color(), sg::Color::rgb8(10, 20, 30));
    // A new body colour re-applies the flat look with the panel's colours.
    engine->globals.SSkinTexture = 0;
    bar->setBodyColor(sg::Color::rgb8(1, 2, 3));
    EXPECT_EQ(bar->lcdback().color(), sg::Color::rgb8(1, 2, 3));
    expectColorNear(bar->rightFlat().color(), {0.5, 0, 0, 1});

    bar->setButtonStyle(2);
    EXPECT_FALSE(bar->leftFlat().visible());
    EXPECT_TRUE(bar->leftButton().face().visible());
    EXPECT_DOUBLE_EQ(bar->leftButton().face().zRotation(), -std::numbers::pi / 2);
    bar->setButtonStyle(1);
    EXPECT_DOUBLE_EQ(bar->leftButton().face().zRotation(), 0);
}

TEST_F(SKBarTest, ModelPicksItsLayerAndTheFirstPanelGetsTheSixButtons) {
    bar->setModel(1);
    EXPECT_TRUE(bar->layer0().isHidden());
    EXPECT_FALSE(bar->layer1().isHidden());
    bar->setModel(0);
    EXPECT_FALSE(bar->layer0().isHidden());
    EXPECT_TRUE(bar->layer1().isHidden());

    ASSERT_EQ(panel->buttonList.size(), 6u);
    EXPECT_EQ(panel->buttonList[0].get(), &bar->leftButton());
    EXPECT_EQ(panel->buttonList[1].get(), &bar->rightButton());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(panel->buttonList[2 + i].get(), &bar->pageButton(i));
        EXPECT_EQ(bar->pageButton(i).text(), std::to_string(i + 1));
    }
    auto other = std::make_shared<test::RecordingWidgetPanel>(engine.get());
    bar->setMainlayer(other);
    EXPECT_EQ(bar->mainlayer(), panel);
    EXPECT_TRUE(other->buttonList.empty());
}

TEST_F(SKBarTest, WithoutAPanelTheButtonsDoNothing) {
    auto alone = std::make_shared<SKBar>();
    alone->setModel(1);
    press(alone->rightButton());
    press(alone->pageButton(2));
    alone->displayCursors();
    EXPECT_EQ(engine->curPage, 0);
    EXPECT_EQ(alone->digitFrame(), "rk_d2.png");
}

TEST_F(SKBarTest, ButtonsOutlivingTheSelectorDoNothing) {
    panel->mode = kStepEdit;
    bar->setModel(1);
    bar.reset();
    for (const auto& button : panel->buttonList) press(*button);
    EXPECT_EQ(engine->curPage, 0);
}

}  // namespace
}  // namespace tonvaro
