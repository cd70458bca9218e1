#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/panel/PendingPatternImport.h"
#include "app/ui/widgets/RKButton.h"
#include "platform/sg/Scene.h"
#include "platform/sg/Touch.h"
#include "tests/app/engine/AppAudioFixture.h"

namespace tonvaro::test {

// Keeps the alerts it is shown, unanswered.
struct KeptAlerts : AlertPresenter {
    std::vector<std::shared_ptr<ui::AlertController>> shown;
    void present(std::shared_ptr<ui::AlertController> alert) override { shown.push_back(std::move(alert)); }
};

// The app's panel with its pages on an empty data root, driven by touches
// given to its scene as a window would give them, in scene points.
class PanelPagesTest : public AppAudioTest {
protected:
    explicit PanelPagesTest(DeviceLayout layout = DeviceLayout::Tablet) {
        resetDetectedDeviceForTesting();
        PendingPatternImport::shared() = {};
        app = std::make_unique<AppController>(host, layout, alerts);
        scene = app->startScene();
        renderBlock();
        frames(1);
    }
    ~PanelPagesTest() override {
        app.reset();
        resetDetectedDeviceForTesting();
    }

    PanelPages& pages() { return *app->pages(); }
    MainLayer& panel() { return *app->panel(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) scene->update(1.0 / 60);
    }

    // The centre of a node's content, in scene points.
    static sg::Point centreOf(const sg::Node& node) {
        const sg::Rect box = node.contentRect();
        return node.convertToScene({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
    }
    // A button's face, which it centres on its origin.
    static sg::Point centreOf(const RKButton& button) { return centreOf(button.face()); }
    void touch(uint64_t finger, sg::TouchPhase phase, sg::Point at, sg::Point from) {
        scene->dispatchTouch(sg::Touch(finger, phase, at, from, 0));
    }
    void press(uint64_t finger, sg::Point at) { touch(finger, sg::TouchPhase::Began, at, at); }
    void move(uint64_t finger, sg::Point from, sg::Point to) { touch(finger, sg::TouchPhase::Moved, to, from); }
    void lift(uint64_t finger, sg::Point at) { touch(finger, sg::TouchPhase::Ended, at, at); }
    void tap(sg::Point at, uint64_t finger = 1) {
        press(finger, at);
        lift(finger, at);
    }
    void tap(const sg::Node& node, uint64_t finger = 1) { tap(centreOf(node), finger); }
    void tap(const RKButton& button, uint64_t finger = 1) { tap(centreOf(button), finger); }

    // A button by its caption, or by the name of the icon on it.
    RKButton& button(std::string_view caption) {
        for (const auto& b : pages().buttons())
            if (b->text() == caption || b->childNamed(caption)) return *b;
        ADD_FAILURE() << "no button " << caption;
        return *pages().buttons().front();
    }

    KeptAlerts alerts;
    std::unique_ptr<AppController> app;
    std::shared_ptr<sg::Scene> scene;
};

}  // namespace tonvaro::test
