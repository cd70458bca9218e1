#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/panel/PendingPatternImport.h"
#include "platform/sg/Scene.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/MainThreadQueue.h"
#include "tests/app/engine/AppAudioFixture.h"

namespace tonvaro::test {

// The app's full panel pages on a real engine, headless, with the alerts
// they show kept for the test to answer.
class PanelCommandsTest : public AppAudioTest {
protected:
    struct KeptAlerts : AlertPresenter {
        std::vector<std::shared_ptr<ui::AlertController>> shown;
        void present(std::shared_ptr<ui::AlertController> alert) override { shown.push_back(std::move(alert)); }
    };

    PanelCommandsTest() {
        resetDetectedDeviceForTesting();
        PendingPatternImport::shared() = {};
        // The song list is process-wide: each test starts from this root's.
        engine().loadSongs();
        app = std::make_unique<AppController>(host, DeviceLayout::Tablet, alerts);
        scene = app->startScene();
        pages = app->pages();
        pages->setAlerts(&app->alerts());
        renderBlock();
    }
    // Alerts left open would keep their process-wide slots from later tests.
    ~PanelCommandsTest() override {
        for (auto& alert : alerts.shown)
            if (!alert->isDismissed() && !alert->actions().empty()) alert->pressAction(alert->actions().size() - 1);
    }

    // The last alert shown (their presentation is posted to the main thread).
    ui::AlertController* lastAlert() {
        ui::MainThreadQueue::shared().drain();
        return alerts.shown.empty() ? nullptr : alerts.shown.back().get();
    }
    // Presses the button titled `title` of the last alert; false without it.
    bool answer(const std::string& title) {
        ui::AlertController* alert = lastAlert();
        if (!alert) return false;
        for (std::size_t i = 0; i < alert->actions().size(); ++i)
            if (alert->actions()[i].title == title) return alert->pressAction(i);
        return false;
    }
    // Renders until the queued pattern sounds (a bounded number of blocks).
    void renderUntilSwitched() {
        for (int i = 0; i < 50 && engine().goToPattern != engine().patternNumber; ++i) renderBlock();
        renderBlock();
    }
    void openAndRender(int32_t code) {
        pages->openPattern(code);
        engine().safeSwitchPattern();
        renderUntilSwitched();
    }

    KeptAlerts alerts;
    std::unique_ptr<AppController> app;
    std::shared_ptr<sg::Scene> scene;
    PanelPages* pages = nullptr;
};

}  // namespace tonvaro::test
