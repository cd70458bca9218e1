/*
 * Puts simulated fingers on the scene and then compares what the pages, the panel, the screen and
 * the engine report. The tests run on fixtures built on one base, which holds the running app and
 * supplies press, move, lift, tap and frames, so a test reads as a sequence of gestures followed
 * by checks. A touch goes through the pages to a control or to the screen, and the screen answers
 * back through handlers, which the hook tests call directly. The last suite leaves gestures aside
 * and repeats one geometry check for four device layouts.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/engine/AppEngine.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/QBBar.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/RKPad.h"
#include "platform/sg/SceneRenderer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/MainThreadQueue.h"
#include "tests/app/ui/panel/PanelPagesFixture.h"

// The app's pages driven by touches on the scene: the page switch, SHIFT and
// its lock, where a touch goes layer by layer, and the hooks the screen calls.
namespace tonvaro {
namespace {

using test::PanelPagesTest;

class PanelPagesPagesTest : public PanelPagesTest {
protected:
    // One page number has to agree in several places: the pages' own answer, the hidden flags of
    // both layers, the MIXER button's value and the stored state. An empty stored value counts as
    // page 0, so the check also holds before a switch has been stored.
    void expectPage(int page) {
        EXPECT_EQ(pages().screenPage(), page);
        EXPECT_EQ(panel().pageLayer(0)->isHidden(), page != 0);
        EXPECT_EQ(panel().pageLayer(1)->isHidden(), page != 1);
        EXPECT_EQ(button("MIXER").value(), page);
        EXPECT_EQ(panel().state().screenPage.value_or(0), page) << "the page is stored";
    }
};

TEST_F(PanelPagesPagesTest, MixerButtonSwitchesBetweenTheEditPageAndTheMixer) {
    expectPage(0);
    tap(button("MIXER"));
    expectPage(1);
    tap(button("MIXER"));
    expectPage(0);
}

// Two separate conditions hold the page back. Each is shown by a tap on MIXER that changes
// nothing, and the closing tap shows that the button works again once both are gone.
TEST_F(PanelPagesPagesTest, ThePageStaysWhileAutomationRecordsOrASecondFingerIsDown) {
    engine().recordingAutomation = 1;
    tap(button("MIXER"));
    expectPage(0);
    engine().recordingAutomation = 0;

    // Finger 7 stays down on the pad during the tap, which makes the tap on MIXER the second
    // finger. Only the lift in between separates the refused tap from the one that switches.
    const sg::Point pad = centreOf(*pages().pad(3));
    press(7, pad);
    tap(button("MIXER"));
    expectPage(0);
    lift(7, pad);
    tap(button("MIXER"));
    expectPage(1);
}

// A learned controller reaches its control by the code: each of the 25
// front-panel codes is carried by exactly one control.
TEST_F(PanelPagesPagesTest, EveryFrontPanelLearnCodeHasOneControl) {
    // Counts the carriers of each code. Controls whose code is 0 are left out, so they neither add
    // an entry nor upset the total below.
    std::map<int32_t, int> carriers;
    for (const auto& b : pages().buttons())
        if (b->midiLearnCode) carriers[b->midiLearnCode] += 1;
    for (const auto& k : pages().knobs())
        if (k->midiLearnCode) carriers[k->midiLearnCode] += 1;
    // The range includes both ends: 0x18 is 24, so 0x8000 to 0x8018 makes 25 codes. Reading the
    // map with [] inserts a missing code with count 0, which fails here. The size check after the
    // loop can therefore exceed 25 only through a code outside the range.
    for (int32_t code = 0x8000; code <= 0x8018; ++code) EXPECT_EQ(carriers[code], 1) << std::hex << code;
    EXPECT_EQ(carriers.size(), 25u) << "no other codes";
}

TEST_F(PanelPagesPagesTest, TheMixerPageClosesTheStepEditor) {
    tap(button("EDIT"));
    // Asserted first, because the check after MIXER would also pass if the editor had never
    // opened.
    ASSERT_TRUE(pages().stepEditor());
    tap(button("MIXER"));
    EXPECT_FALSE(pages().stepEditor());
}

// The screen's lower bar, as drawn: SHIFT tints it.
class PanelPagesShiftTest : public PanelPagesTest {
protected:
    // Renders the scene afresh and reads one pixel of the bar. The screen's own coordinates start
    // at its middle, so the point lies 30% of the width to the right and 3 points above the lower
    // edge. It goes from screen to scene and from scene to device, because the image is addressed
    // in device pixels.
    sg::Pixel barPixel() {
        renderer.render();
        const QBScreen& screen = *pages().screen();
        const sg::Point inBar = screen.convertToScene({screen.width() * 0.3, -screen.height() / 2 + 3});
        const sg::Point px = renderer.sceneToDevice().apply(inBar);
        return renderer.image().pixel(int(px.x), int(px.y));
    }
    // Down across the button and beyond.
    void swipe(const RKButton& button) {
        // The finger ends 150 points below the button's centre and is lifted there, not on the
        // button. That path is what tells a locking swipe from a plain hold.
        const sg::Point from = centreOf(button), to{from.x, from.y - 150};
        press(1, from);
        move(1, from, to);
        lift(1, to);
    }

    // The base class is constructed before this member, so its scene can be used in the
    // initialiser.
    sg::SceneRenderer renderer{scene};
};

TEST_F(PanelPagesShiftTest, ShiftIsHeldWhileTheFingerIsDownAndTintsTheBar) {
    // The untinted colour is sampled before SHIFT is touched. The later checks compare against it,
    // so no colour value is written into the test.
    const sg::Pixel plain = barPixel();
    const sg::Point shift = centreOf(button("SHIFT"));
    press(1, shift);
    EXPECT_TRUE(panel().shiftHeld());
    EXPECT_NE(barPixel(), plain);
    lift(1, shift);
    EXPECT_FALSE(panel().shiftHeld());
    EXPECT_EQ(barPixel(), plain);
}

TEST_F(PanelPagesShiftTest, ASwipeLocksShiftWithTheBarBlinkingUntilTheScreenOrAButtonIsTouched) {
    const sg::Pixel plain = barPixel();
    swipe(button("SHIFT"));
    EXPECT_TRUE(pages().shiftLocked());
    EXPECT_TRUE(panel().shiftHeld()) << "held after the finger lifted";
    EXPECT_EQ(pages().screen()->msgLabel().text(), "Shift Lock ON");
    int tinted = 0, plainFrames = 0;
    // Counting tinted and plain frames over 32 frames leaves open in which phase the blink starts:
    // a run of 5 tinted, 16 plain and 11 tinted still gives 16 and 16.
    for (int i = 0; i < 32; ++i) {
        frames(1);
        (barPixel() == plain ? plainFrames : tinted) += 1;
    }
    EXPECT_EQ(tinted, 16) << "the bar blinks every 16 frames";
    EXPECT_EQ(plainFrames, 16);

    // The order matters: the pad tap has to leave the lock on, so that the tap on the screen after
    // it is seen to be the one that ends it.
    tap(*pages().pad(0));
    EXPECT_TRUE(pages().shiftLocked()) << "pads play shifted";
    tap(pages().screen()->convertToScene({0, 0}));  // the middle of the screen
    EXPECT_FALSE(pages().shiftLocked());
    EXPECT_FALSE(panel().shiftHeld());
    // The bar is sampled again only after 20 more frames, so the check sees the bar at rest and
    // not just the frame of the touch.
    frames(20);
    EXPECT_EQ(barPixel(), plain);
}

TEST_F(PanelPagesShiftTest, ALockedShiftStillShiftsTheButtonThatEndsIt) {
    swipe(button("SHIFT"));
    tap(button("UNDO"));  // with SHIFT: redo, which has nothing to redo
    EXPECT_FALSE(pages().shiftLocked());
    // With the lock gone, a plain tap presses and releases SHIFT, so nothing may stay held
    // afterwards.
    tap(button("SHIFT"));
    EXPECT_FALSE(panel().shiftHeld());
}

// Where a touch goes, layer by layer.
class PanelPagesRoutingTest : public PanelPagesTest {};

TEST_F(PanelPagesRoutingTest, ATouchOnTheScreenReachesTheScreenAndItsModeLightsTheButtons) {
    frames(3);  // the start's part change reloads the lists first
    tap(button("WAVE"));
    ASSERT_EQ(pages().screen()->selectionMode(), 1);
    EXPECT_EQ(button("WAVE").value(), 1);
    tap(button("EXIT"));
    ASSERT_EQ(pages().screen()->selectionMode(), 0);
    EXPECT_EQ(button("WAVE").value(), 0);

    tap(pages().screen()->patternlabel());
    EXPECT_EQ(pages().screen()->selectionMode(), 7) << "the pattern line opens the pattern browser";
    // Three taps have gone down and up, the last of them on the screen itself, and each must have
    // been counted down again.
    EXPECT_EQ(pages().touchesHeld(), 0);
}

TEST_F(PanelPagesRoutingTest, ThePartButtonsStepThroughThePartsAndWrapAround) {
    RKButton* left = nullptr;
    RKButton* right = nullptr;
    // Both buttons carry the same text, so they are told apart by their order in the list. The
    // conditional picks the variable to assign: the first match fills left, and a later one fills
    // right.
    for (const auto& b : pages().buttons())
        if (b->text() == "PART") (left ? right : left) = b.get();
    ASSERT_TRUE(left && right);
    tap(*left);
    // The walk goes from part 0 back to 15 with the left button, then from 15 to 0 to 1 with the
    // right one, so the wrap is crossed in both directions.
    EXPECT_EQ(engine().curPart, 15);
    tap(*right);
    tap(*right);
    EXPECT_EQ(engine().curPart, 1);
}

TEST_F(PanelPagesRoutingTest, TouchesHeldCountsFingersUntilTheyLift) {
    // The third point has negative coordinates and lies outside the scene, so that finger can land
    // on no control.
    const sg::Point a = centreOf(*pages().pad(0)), b = centreOf(*pages().pad(9)), outside{-50, -50};
    press(1, a);
    press(2, b);
    press(3, outside);
    EXPECT_EQ(pages().touchesHeld(), 3) << "every touch counts, taken or not";
    lift(2, b);
    lift(1, a);
    lift(3, outside);
    // Finger 4 was never pressed. Its lift arrives when the count is already 0 and must not turn
    // it into -1.
    lift(4, outside);
    EXPECT_EQ(pages().touchesHeld(), 0) << "never below zero";
    press(1, a);
    // Finger 1 is still down here. Both the count and the pad's pressed state must be cleared
    // without a lift.
    pages().releaseTouches();
    EXPECT_EQ(pages().touchesHeld(), 0);
    EXPECT_FALSE(pages().pad(0)->pressed());
}

TEST_F(PanelPagesRoutingTest, AFingerSlidingFromPadToPadReleasesOneAndPressesTheNext) {
    const sg::Point first = centreOf(*pages().pad(4)), next = centreOf(*pages().pad(5));
    press(1, first);
    ASSERT_TRUE(pages().pad(4)->pressed());
    // The same finger id is used throughout, so the pad under the finger changes while the touch
    // goes on. The final lift must release pad 5, where the finger ended, and not pad 4, where it
    // began.
    move(1, first, next);
    EXPECT_FALSE(pages().pad(4)->pressed());
    EXPECT_TRUE(pages().pad(5)->pressed());
    lift(1, next);
    EXPECT_FALSE(pages().pad(5)->pressed());
}

class NotchedPhonePagesTest : public PanelPagesTest {
protected:
    NotchedPhonePagesTest() : PanelPagesTest(DeviceLayout::NotchedPhone) {}
};

TEST_F(NotchedPhonePagesTest, TheHomeIndicatorZoneIsCountedButIgnored) {
    // The point is given in the panel's coordinates, so the margin is divided by uiScale before it
    // is taken from 406. The height of 5 puts it just above the lower edge.
    const sg::Point bottomCentre = panel().convertToScene({406 - panel().iphxMargin() / panel().device().uiScale, 5});
    press(1, bottomCentre);
    EXPECT_EQ(pages().touchesHeld(), 1);
    // All 16 pads are checked, so the touch may not slip through to a neighbouring pad either. The
    // count of 1 above shows that the finger was noticed all the same.
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(pages().pad(i)->pressed()) << i;
    lift(1, bottomCentre);
    EXPECT_EQ(pages().touchesHeld(), 0);
}

// The screen's hooks reach the panel and the app.
class PanelPagesHooksTest : public PanelPagesTest {};

TEST_F(PanelPagesHooksTest, TheScreensQuestionsBecomeAlertsThatAnswerIt) {
    QBScreen& screen = *pages().screen();
    // Starts at a number no button has, so a callback that never ran cannot look like an answer.
    int answered = -1;
    std::optional<std::string> typed;
    screen.askHandler({"Rename", "Name:", {"OK", "Cancel"}, std::string("Old"),
                       [&](int button, std::optional<std::string> text) {
                           answered = button;
                           typed = std::move(text);
                       }});
    // The alert is shown from the main thread's queue, which the test has to empty itself before
    // it looks for the alert.
    ui::MainThreadQueue::shared().drain();
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0]->title(), "Rename");
    ASSERT_TRUE(alerts.shown[0]->textField());
    // Actions are indexed from 0, but the answer numbers the buttons from 1, so pressing action 0
    // (OK) reports 1. The text comes back as "Old" because nobody edited the field.
    alerts.shown[0]->pressAction(0);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(typed, "Old");
}

TEST_F(PanelPagesHooksTest, ThePatternTheScreenPicksIsOpenedByThePanel) {
    pages().screen()->openPatternHandler(4097);
    EXPECT_EQ(engine().goToPattern, 4097);
}

TEST_F(PanelPagesHooksTest, EffectsTheScreenAsksForReachThePanel) {
    int picked = -1;
    pages().setPanelEffect(PanelEffect::ShowDocumentPicker, [&](int value, const std::string&) { picked = value; });
    pages().screen()->panelEffectHandler(PanelEffect::ShowDocumentPicker, 3, "");
    EXPECT_EQ(picked, 3);
    pages().screen()->panelEffectHandler(PanelEffect::ImportBankFile, 1, "");  // no handler set: ignored

    // The test sets no handler for this effect, yet it lights a button: value 3 stands for the
    // filter list.
    pages().screen()->panelEffectHandler(PanelEffect::EnterSelectionMode, 3, "");
    EXPECT_EQ(button("TYPE").value(), 1) << "the filter TYPE button lights for the filter list";
}

// The settings page changes these through the screen, which asks the panel
// to follow.
TEST_F(PanelPagesHooksTest, SettingsChangedThroughTheScreenReachThePanel) {
    ASSERT_NE(pages().barControl(), nullptr);
    // Both models are set in turn, so the bar control has to follow a change back as well as a
    // change forth.
    for (const int model : {1, 0}) {
        pages().screen()->changeParameter(2094, float(model));
        EXPECT_EQ(pages().barControl()->model(), model) << "Bar Selector Model " << model;
    }
    // Set to a value other than 0 first, so that the 0 expected below can only come from the
    // switch of the button.
    engine().LoopEnd = 8;
    pages().screen()->changeParameter(2095, 1);
    EXPECT_EQ(button("loopicon").text(), "") << "4th Button: the loop";
    EXPECT_EQ(engine().LoopEnd, 0);
    pages().screen()->changeParameter(2095, 0);
    EXPECT_EQ(button("TAP").text(), "TAP");
}

TEST_F(PanelPagesHooksTest, TheScreenShowsTheAudioLoad) {
    ASSERT_TRUE(pages().screen()->cpuLoadSource);
    const double load = pages().screen()->cpuLoadSource();
    EXPECT_GE(load, 0);
    EXPECT_LE(load, 1);
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

// Every layout: the edit page's and the panel's buttons and knobs lie in the
// view and no two of them cover each other; the pads stand in the view.
class PanelPagesLayoutTest : public test::PanelPagesTest, public ::testing::WithParamInterface<DeviceLayout> {
protected:
    // GetParam is static and the parameter is set before the fixture is built, so it can already
    // be handed to a base constructor.
    PanelPagesLayoutTest() : PanelPagesTest(GetParam()) {}

    // A node's content box in scene points.
    static sg::Rect sceneBox(const sg::Node& node) {
        // Two opposite corners are converted and then sorted, because a flipped axis would swap
        // them: x values of 30 and 10 give an origin of 10 and a width of 20. This fits nodes that
        // are moved, scaled or flipped; a rotated node would need all four corners.
        const sg::Rect box = node.contentRect();
        const sg::Point a = node.convertToScene(box.origin);
        const sg::Point b = node.convertToScene({box.origin.x + box.size.width, box.origin.y + box.size.height});
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
    }
};

// Turns the layout into the last part of the test's name. GoogleTest accepts only letters, digits
// and underscores there and needs the names to be unique, so a new layout needs its own case as
// well as an entry in the list of values below.
std::string layoutName(const ::testing::TestParamInfo<DeviceLayout>& info) {
    switch (info.param) {
        case DeviceLayout::Tablet: return "Tablet";
        case DeviceLayout::WideTablet: return "WideTablet";
        case DeviceLayout::Phone: return "Phone";
        case DeviceLayout::NotchedPhone: return "NotchedPhone";
    }
    return "Other";
}

TEST_P(PanelPagesLayoutTest, ControlsLieInTheViewWithoutCoveringEachOther) {
    // The controls of the edit page and the panel, shown together (the
    // mixer page's lie under them, hidden).
    std::vector<std::pair<std::string, sg::Rect>> boxes;
    // Buttons are measured by their face and knobs by their knob node, not by the whole control.
    // Hidden controls are skipped, as they may share a place with visible ones.
    for (const auto& b : pages().buttons())
        if (b->isVisibleInTree()) boxes.emplace_back("button " + b->text(), sceneBox(b->face()));
    for (const auto& k : pages().knobs())
        if (k->isVisibleInTree()) boxes.emplace_back("knob " + k->text(), sceneBox(k->knob()));
    const sg::Rect view{{0, 0}, scene->size()};
    // Pads are tested by their centre only and do not enter the boxes, so the overlap check below
    // does not cover them.
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(view.contains(centreOf(*pages().pad(i)))) << "pad " << i;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const sg::Rect& box = boxes[i].second;
        EXPECT_TRUE(view.contains(box.origin) &&
                    view.contains({box.origin.x + box.size.width, box.origin.y + box.size.height}))
            << boxes[i].first;
        // Starting at i + 1 tests each pair once and never a box against itself. Three boxes give
        // the pairs 0-1, 0-2 and 1-2.
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(box.intersects(boxes[j].second)) << boxes[i].first << " and " << boxes[j].first;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, PanelPagesLayoutTest,
                         ::testing::Values(DeviceLayout::Tablet, DeviceLayout::WideTablet, DeviceLayout::Phone,
                                           DeviceLayout::NotchedPhone),
                         layoutName);

}  // namespace
}  // namespace tonvaro
