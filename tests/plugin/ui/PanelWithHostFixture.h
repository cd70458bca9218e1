#pragma once

#include <memory>
#include <string>

#include "engine/core/QBDSP.h"
#include "platform/files/Resources.h"
#include "plugin/ui/PanelViewController.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/TAVAlert.h"
#include "plugin/ui/TAVCache.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {

// A view controller that keeps the alert the panel presents, so that a test
// can press one of its buttons by title.
class AlertKeepingController : public PanelViewController {
public:
    std::shared_ptr<TAVAlert> shown;
    double timeWhenViewLoaded() const override { return 0; }
    bool isPresentingAlert() const override { return shown != nullptr; }
    bool presentAlert(const std::shared_ptr<TAVAlert>& alert) override {
        shown = alert;
        return true;
    }
    bool presentDocumentPicker(ScreenPanel::PickerRequest) override { return false; }

    // Presses the shown alert's button of that title; false when there is none.
    bool choose(const std::string& title) {
        if (!shown) return false;
        auto alert = std::move(shown);
        const auto& actions = alert->alert()->actions();
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (actions[i].title == title) return alert->alert()->pressAction(i);
        alert->release();
        return false;
    }
};

// A front panel built for a multi-output unit that a test host renders, its
// alerts kept for the test; the host's busses are the test's to pull.
class PanelWithHostTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        files::setResourceFolderForTesting(TONVARO_BUILD_RESOURCE_DIR);
        unit_ = &makeUnit(true);
        host_ = &hostFor(*unit_);
        ASSERT_EQ(host_->load(), 0);
        renderCycle();
        panel = std::make_shared<SKMainLayer>();
        panel->setScreenSize({512, 358});
        panel->setMultiout(true);
        panel->setViewController(&alerts);
        panel->initializeWithAudioUnit(std::shared_ptr<TonvaroAudioUnit>(unit_, [](TonvaroAudioUnit*) {}),
                                       &engine());
        unit_->setMainlayer(panel.get());
    }
    void TearDown() override {
        if (alerts.shown) alerts.shown->release();
        unit_->setMainlayer(nullptr);
        panel.reset();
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

    // A finger put down on a control's centre, moved by `drag` and lifted.
    void touch(const sg::Node& control, sg::Point drag = {0, 0}) {
        const sg::Point from = control.convertToScene({0, 0});
        const sg::Point to{from.x + drag.x, from.y + drag.y};
        const uint64_t id = ++fingers_;
        panel->touchesBegan({sg::Touch(id, sg::TouchPhase::Began, from, from, 0)});
        for (int step = 1; step <= 4 && (drag.x != 0 || drag.y != 0); ++step) {
            const sg::Point at{from.x + drag.x * step / 4, from.y + drag.y * step / 4};
            panel->touchesMoved({sg::Touch(id, sg::TouchPhase::Moved, at, from, 0.05 * step)});
        }
        panel->touchesEnded({sg::Touch(id, sg::TouchPhase::Ended, to, to, 0.3)});
    }

    QBDSP& engine() { return *unit_->qbdsp(); }
    TonvaroAudioUnit& unit() { return *unit_; }

    std::shared_ptr<SKMainLayer> panel;
    AlertKeepingController alerts;

private:
    TonvaroAudioUnit* unit_ = nullptr;
    TestHost* host_ = nullptr;
    uint64_t fingers_ = 0;
};

}  // namespace tonvaro::test
