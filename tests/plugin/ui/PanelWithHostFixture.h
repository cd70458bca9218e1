#pragma once

#include <memory>
#include <string>

#include "engine/core/QBDSP.h"
#include "platform/files/Resources.h"
#include "platform/sg/ManualClock.h"
#include "platform/ui/TAVAlert.h"
#include "platform/ui/views/PanelAlertView.h"
#include "plugin/ui/AudioUnitViewController.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/GameScene.h"
#include "plugin/ui/PanelAlertPresenter.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SceneView.h"
#include "plugin/ui/TAVCache.h"
#include "tests/plugin/ui/ViewFingers.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {

// A left click at a pixel of the controller's view.
inline void clickView(AudioUnitViewController& controller, sg::Point pixel) {
    controller.skView()->press(SceneView::Button::Left, pixel.x, pixel.y, 0);
    controller.skView()->release(SceneView::Button::Left, pixel.x, pixel.y, 0.1);
}

// The alerts of a panel shown by the plug-in's view controller, answered as
// a person does: a click on the button's centre in the view's window.
class ShownAlerts {
public:
    explicit ShownAlerts(AudioUnitViewController& controller) : controller_(controller) {}

    // The newest open alert, or null.
    PanelAlertView* shown() const {
        PanelAlertPresenter* dialogs = controller_.dialogs();
        return dialogs ? dialogs->topAlert().get() : nullptr;
    }
    // Clicks the shown alert's button of that title; false when there is none.
    bool choose(const std::string& title) {
        PanelAlertView* alert = shown();
        if (!alert) return false;
        const auto& actions = alert->alert()->actions();
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (actions[i].title == title) return click(*alert, alert->buttonFrame(i));
        return false;
    }

private:
    // A click at the centre of `frame` (in `node`'s space); whether it
    // answered an alert.
    bool click(const sg::Node& node, const sg::Rect& frame) {
        const std::size_t before = TAVAlert::openAlertCount();
        clickView(controller_, viewPixel(controller_, node, {frame.midX(), frame.midY()}));
        return TAVAlert::openAlertCount() < before;
    }

    AudioUnitViewController& controller_;
};

// The front panel of a multi-output unit that a test host renders, shown by
// the plug-in's view controller in a window of 1024 × 716 pixels as a host
// shows it (its alerts in the same scene); the host's busses are the test's
// to pull.
class PanelWithHostTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        files::setResourceFolderForTesting(TONVARO_BUILD_RESOURCE_DIR);
        unit_ = &makeUnit(true);
        host_ = &hostFor(*unit_);
        ASSERT_EQ(host_->load(), 0);
        renderCycle();
        controller = std::make_unique<AudioUnitViewController>(sg::Size{1024, 716}, clock_);
        controller->setAudioUnit(std::shared_ptr<TonvaroAudioUnit>(unit_, [](TonvaroAudioUnit*) {}));
        controller->viewDidLoad();
        controller->viewWillAppear();
        ASSERT_NE(controller->scene(), nullptr);
        panel = controller->scene()->mainlayer();
        alerts = std::make_unique<ShownAlerts>(*controller);
    }
    void TearDown() override {
        alerts.reset();
        panel.reset();
        controller.reset();  // drops the panel and frees the slots of unanswered alerts
        setDeviceScaleFactor(1);  // the view set it for the window's pixels
        TAVCache::sharedInstance().purgeTextures();
        files::resetResourceFolderForTesting();
        UnitTest::TearDown();
    }

    // One host cycle: the main bus first, then `bus`; the peak of `bus`.
    float renderCycle(int bus = 0, uint32_t frames = 512) {
        host_->render(0, frames);
        float peak = host_->peak(frames);
        if (bus != 0) {
            host_->render(bus, frames);
            peak = host_->peak(frames);
        }
        host_->advance(frames);
        return peak;
    }
    // The main bus's peak of the cycle `renderCycle(bus)` would render.
    float mainPeakOfCycle(int bus, uint32_t frames = 512) {
        host_->render(0, frames);
        const float main = host_->peak(frames);
        host_->render(bus, frames);
        host_->advance(frames);
        return main;
    }

    // A controller change on MIDI channel 1, rendered in one host cycle.
    void sendController(uint8_t controller, uint8_t value) {
        RenderEvent event;
        event.eventSampleTime = int64_t(host_->sampleTime);
        event.eventType = RenderEventType::MIDI;
        event.midi = {0, 3, {0xB0, controller, value}};
        host_->render(0, 512, &event);
        host_->advance(512);
    }

    // A finger put down on a control's centre in the view's window, moved
    // by `drag` (scene points) and lifted, with no frame between.
    void touch(const sg::Node& control, sg::Point drag = {0, 0}) {
        ViewFingers fingers(*controller);
        fingers.framesEachEvent = 0;
        fingers.framesAfterLift = 0;
        fingers.down(control);
        if (drag.x != 0 || drag.y != 0) fingers.moveBy(drag);
        fingers.up();
    }

    QBDSP& engine() { return *unit_->qbdsp(); }
    TonvaroAudioUnit& unit() { return *unit_; }

    std::unique_ptr<AudioUnitViewController> controller;
    std::shared_ptr<SKMainLayer> panel;
    std::unique_ptr<ShownAlerts> alerts;

private:
    std::shared_ptr<sg::ManualClock> clock_ = std::make_shared<sg::ManualClock>();
    TonvaroAudioUnit* unit_ = nullptr;
    TestHost* host_ = nullptr;
};

}  // namespace tonvaro::test
