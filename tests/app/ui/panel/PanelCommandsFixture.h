#pragma once

#include <string>

#include "app/engine/AppEngine.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/MainThreadQueue.h"
#include "tests/app/ui/panel/PanelPagesFixture.h"

namespace tonvaro::test {

// The panel pages' commands on a real engine, headless: the alerts they
// show are answered by the test, patterns are switched in by rendering.
class PanelCommandsTest : public PanelPagesTest {
protected:
    PanelCommandsTest() {
        // The song list is process-wide: each test starts from this root's.
        engine().loadSongs();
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
        pages().openPattern(code);
        engine().safeSwitchPattern();
        renderUntilSwitched();
    }
};

}  // namespace tonvaro::test
