/*
 * Takes an AudioUnitViewController through its life in a view (load, appear, lay out, disappear)
 * and checks which scene and panel exist after each step. Tests that need a panel start from
 * show(), which hands over the unit before the view appears, because a view without a unit builds
 * nothing. Unit and controller must agree on the panel: the unit's mainlayer is the one in the
 * scene, and null once the view has gone. The device scale outlives each controller, so it is put
 * back after every test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "platform/sg/ManualClock.h"
#include "platform/ui/TAVAlert.h"
#include "platform/ui/views/PanelAlertView.h"
#include "plugin/ui/AudioUnitViewController.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/GameScene.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SceneView.h"
#include "plugin/ui/TAVCache.h"
#include "plugin/ui/PanelAlertPresenter.h"
#include "tests/plugin/ui/PanelWithHostFixture.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

class AudioUnitViewControllerTest : public UnitTest {
protected:
    // A shown view of `view` pixels over a unit of the chosen build (the
    // unit stays owned by the fixture, as the plug-in instance owns it).
    std::unique_ptr<AudioUnitViewController> show(sg::Size view, bool multiOutput = true) {
        TonvaroAudioUnit& unit = makeUnit(multiOutput);
        auto controller = std::make_unique<AudioUnitViewController>(view, clock);
        // The empty deleter lets the controller share a unit it does not own; a default one would
        // delete the fixture's unit a second time.
        controller->setAudioUnit(std::shared_ptr<TonvaroAudioUnit>(&unit, [](TonvaroAudioUnit*) {}));
        controller->viewDidLoad();
        controller->viewWillAppear();
        return controller;
    }
    // Null when no scene is built, so it can be compared with the unit's mainlayer in either
    // state.
    static UnitPanel* shownPanel(const AudioUnitViewController& controller) {
        return controller.scene() ? controller.scene()->mainlayer().get() : nullptr;
    }

    // A shown view sets the device scale for the window's pixels.
    void TearDown() override {
        UnitTest::TearDown();
        // The factor is global: a 4 left here would change the scale that the next test in the
        // process starts with.
        setDeviceScaleFactor(1);
    }

    std::shared_ptr<sg::ManualClock> clock = std::make_shared<sg::ManualClock>();
};

TEST_F(AudioUnitViewControllerTest, LogicalScreenFollowsTheWindowsShape) {
    struct Case {
        sg::Size view;
        sg::Size screen;
    };
    // From ratio 1.8285714 up the width is 524 and the height follows: 1920 / 1000 is 1.92, and
    // 524 / 1.92 is 272.9167. Below it the screen is a fixed 512 by 358; 1279 by 700 is one pixel
    // short of 1280 by 700, which has exactly that ratio.
    const Case cases[] = {
        {{1400, 700}, {524, 262}},    // ratio 2: 524 wide at the window's ratio
        {{1920, 1000}, {524, 272.9166666}},
        {{1024, 768}, {512, 358}},    // narrower than 1.8285714
        {{1279, 700}, {512, 358}},
        {{800, 800}, {512, 358}},
    };
    for (const Case& c : cases) {
        AudioUnitViewController controller(c.view, clock);
        controller.viewDidLoad();
        EXPECT_NEAR(controller.screenSize().width, c.screen.width, 1e-3) << c.view.width << "x" << c.view.height;
        EXPECT_NEAR(controller.screenSize().height, c.screen.height, 1e-3) << c.view.width << "x" << c.view.height;
    }
    // Only viewDidLoad has run here, so this is the factor that loading leaves: 4, though the last
    // view has just 800 / 512, about 1.56, pixels a point.
    EXPECT_EQ(deviceScaleFactor(), 4.0f);
}

TEST_F(AudioUnitViewControllerTest, ShownPanelIsTheUnitsMainlayerUntilTheViewDisappears) {
    auto controller = show({1048, 524});
    ASSERT_NE(controller->scene(), nullptr);
    ASSERT_NE(controller->skView(), nullptr);
    // The fixture owns the unit, so this reference stays good after the view has let its scene go.
    TonvaroAudioUnit& unit = *controller->audioUnit();
    EXPECT_EQ(unit.mainlayer(), shownPanel(*controller));
    EXPECT_EQ(controller->scene()->size().width, 524);
    EXPECT_EQ(controller->scene()->mainlayer()->parent(), controller->scene());

    // The panel goes with its scene, so the unit has to forget it here or it would keep a pointer
    // to a panel that is no longer shown.
    controller->viewDidDisappear();
    EXPECT_EQ(unit.mainlayer(), nullptr);
    EXPECT_EQ(controller->scene(), nullptr);
    EXPECT_EQ(controller->skView(), nullptr);

    // Shown again: a new panel, attached again.
    controller->viewWillAppear();
    ASSERT_NE(controller->scene(), nullptr);
    EXPECT_EQ(unit.mainlayer(), shownPanel(*controller));
}

TEST_F(AudioUnitViewControllerTest, NewAspectRatioBuildsANewPanelAndTheSameRatioOnlyResizes) {
    auto controller = show({1400, 700});
    TonvaroAudioUnit& unit = *controller->audioUnit();
    // Kept for its address alone; after a rebuild the old scene may be gone, so it must not be
    // dereferenced.
    GameScene* first = controller->scene();

    // 2800 / 1400 is still 2, so the scene stays and only the view's frame grows.
    controller->viewWillLayoutSubviews({2800, 1400});
    EXPECT_EQ(controller->scene(), first);
    EXPECT_EQ(controller->skView()->frame().width, 2800);
    EXPECT_EQ(unit.mainlayer(), shownPanel(*controller));

    // 1024 / 768 is about 1.33, which changes the logical screen from 524 by 262 to 512 by 358.
    // The panel is laid out for one screen size, so a new scene is built and the unit is given its
    // panel.
    controller->viewWillLayoutSubviews({1024, 768});
    ASSERT_NE(controller->scene(), nullptr);
    EXPECT_NE(controller->scene(), first);
    EXPECT_EQ(controller->screenSize().width, 512);
    EXPECT_EQ(controller->screenSize().height, 358);
    EXPECT_EQ(controller->scene()->size().height, 358);
    EXPECT_EQ(controller->skView()->frame().width, 1024);
    EXPECT_EQ(unit.mainlayer(), shownPanel(*controller));
}

// A view twice the panel's size draws two pixels a point: the panel takes
// the sheets drawn so, not the four-pixel ones shrunk on every frame.
TEST_F(AudioUnitViewControllerTest, ThePanelLoadsTheSheetsAtThePixelsItIsShownAt) {
    // Both views have the shape of the 512 by 358 screen: 1024 / 512 gives 2 pixels a point, 2048
    // / 512 gives 4.
    for (auto [view, scale, suffix] : {std::tuple{sg::Size{1024, 716}, 2.0f, "-2x.plist"},
                                       {sg::Size{2048, 1432}, 4.0f, "-ipadhd.plist"}}) {
        auto controller = show(view);
        EXPECT_EQ(deviceScaleFactor(), scale);
        // With an empty cache the loop below would pass without checking a sheet.
        ASSERT_FALSE(TAVCache::sharedInstance().allTextures().empty());
        // Every cached sheet counts, so the second round also fails if a -2x sheet of the first is
        // still there.
        for (const auto& sheet : TAVCache::sharedInstance().allTextures())
            EXPECT_TRUE(sheet.plistpath.string().ends_with(suffix)) << sheet.plistpath;
        controller->viewDidDisappear();
    }
}

TEST_F(AudioUnitViewControllerTest, WithoutAUnitNothingIsBuilt) {
    AudioUnitViewController controller({1048, 524}, clock);
    controller.viewDidLoad();
    controller.viewWillAppear();
    EXPECT_EQ(controller.scene(), nullptr);
    EXPECT_EQ(controller.skView(), nullptr);
    // A layout while hidden only sizes the logical screen.
    controller.viewWillLayoutSubviews({1024, 768});
    EXPECT_EQ(controller.screenSize().width, 512);
    EXPECT_EQ(controller.scene(), nullptr);
}

TEST_F(AudioUnitViewControllerTest, OnlyTheMultiOutputBuildsPanelIsMultiout) {
    for (bool multiOutput : {true, false}) {
        auto controller = show({1048, 524}, multiOutput);
        ASSERT_NE(controller->scene(), nullptr);
        // The controller is never told the build itself; the flag can reach the panel only through
        // the unit.
        EXPECT_EQ(controller->scene()->mainlayer()->multiout(), multiOutput);
        controller->viewDidDisappear();
    }
}

TEST_F(AudioUnitViewControllerTest, AUnitGivenWhileShownGetsTheShownPanel) {
    auto controller = show({1048, 524});
    TonvaroAudioUnit& other = makeUnit();
    // No layout or second viewWillAppear follows, so setAudioUnit itself has to attach the panel
    // already on show to the new unit.
    controller->setAudioUnit(std::shared_ptr<TonvaroAudioUnit>(&other, [](TonvaroAudioUnit*) {}));
    EXPECT_EQ(other.mainlayer(), shownPanel(*controller));
}

// The panel's alerts and picker show over it in the view: a click answers
// them, a finger that was down on the panel before an alert opened lifts on
// the panel, and an alert left open when the view goes frees its slot.
TEST_F(AudioUnitViewControllerTest, AlertsAndThePickerShowInTheViewAndTakeOnlyTheirOwnFingers) {
    auto controller = show({1024, 716});
    SKMainLayer& panel = *controller->scene()->mainlayer();
    // The count covers alerts beyond this controller, so the end of the test compares with this
    // figure and not with zero.
    const std::size_t openBefore = TAVAlert::openAlertCount();
    std::vector<int> answers;
    // Opens the question through the panel, as a button would, and returns its view. It checks
    // with EXPECT because ASSERT needs a function that returns nothing.
    auto ask = [&] {
        auto alert = TAVAlert::alertWithTitle("Clone Bar?", "Proceed?", {"Yes", "Cancel"},
                                              [&](int button, std::optional<std::string>) { answers.push_back(button); });
        EXPECT_TRUE(panel.presentAlert(alert));
        return controller->dialogs()->topAlert();
    };

    auto shown = ask();
    ASSERT_TRUE(controller->isPresentingAlert());
    const sg::Point yes = viewPixel(*controller, *shown, {shown->buttonFrame(0).midX(), shown->buttonFrame(0).midY()});
    // The first alert only tells where Yes will lie. It is taken away unanswered, so the press
    // below lands on the bare panel at that same pixel.
    shown->removeFromParent();
    shown.reset();
    controller->skView()->press(SceneView::Button::Left, yes.x, yes.y, 0);  // on the panel, before the alert
    shown = ask();
    controller->skView()->release(SceneView::Button::Left, yes.x, yes.y, 0.1);
    EXPECT_TRUE(answers.empty()) << "the panel's finger lifted on the alert";
    // A new press and release, both on the alert, do answer it: Yes is button 0.
    clickView(*controller, yes);
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_FALSE(controller->isPresentingAlert());

    bool cancelled = false;
    ScreenPanel::PickerRequest request{.folder = true, .onCancel = [&] { cancelled = true; }};
    ASSERT_TRUE(panel.presentDocumentPicker(request));
    EXPECT_FALSE(panel.presentDocumentPicker(request)) << "one picker at a time";
    // Good only until the click on Cancel below, which closes the picker.
    PanelDocumentPicker& picker = *controller->dialogs()->picker();
    clickView(*controller, viewPixel(*controller, picker, {picker.cancelFrame().midX(), picker.cancelFrame().midY()}));
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(controller->isPresentingAlert());

    // Left unanswered on purpose, so that viewDidDisappear has an open alert to clear away.
    ask();
    controller->viewDidDisappear();
    EXPECT_EQ(TAVAlert::openAlertCount(), openBefore);
    EXPECT_FALSE(controller->presentAlert(nullptr));
}

}  // namespace
}  // namespace tonvaro::test
