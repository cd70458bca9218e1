#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/panel/PendingPatternImport.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "platform/sg/Scene.h"
#include "platform/sg/Touch.h"
#include "tests/app/engine/AppAudioFixture.h"

namespace tonvaro::test {

// The app started on a tablet in its own data root with the full pages,
// without a window: frames run through the scene, touches go through the
// scene's touch handler as a window would send them.
class PagesOnAppTest : public AppAudioTest {
protected:
    struct SilentAlerts : AlertPresenter {
        void present(std::shared_ptr<ui::AlertController>) override {}
    };

    PagesOnAppTest() {
        resetDetectedDeviceForTesting();
        PendingPatternImport::shared() = {};
        scene = app.startScene();
        renderBlock();
        frames(1);
    }
    ~PagesOnAppTest() override { resetDetectedDeviceForTesting(); }

    PanelPages& pages() { return *app.pages(); }
    std::string message() { return pages().screen()->msgLabel().text(); }
    void frames(int count, double seconds = 1.0 / 60) {
        for (int i = 0; i < count; ++i) scene->update(seconds);
    }

    // One finger: down at a point of the scene, moved, lifted.
    void fingerDown(uint64_t id, sg::Point at) { scene->dispatchTouch({id, sg::TouchPhase::Began, at, at, 0}); }
    void fingerMoved(uint64_t id, sg::Point from, sg::Point to) {
        scene->dispatchTouch({id, sg::TouchPhase::Moved, to, from, 0});
    }
    void fingerUp(uint64_t id, sg::Point at) { scene->dispatchTouch({id, sg::TouchPhase::Ended, at, at, 0}); }
    // A tap on a node's origin (a button's centre).
    void tap(const sg::Node& node) {
        const sg::Point at = node.convertToScene({0, 0});
        fingerDown(++lastTouch, at);
        fingerUp(lastTouch, at);
    }

    // The panel's first control of a kind that `matches`.
    template <typename Control, typename Match>
    std::shared_ptr<Control> findControl(Match matches) {
        return find<Control>(app.panel()->shared_from_this(), matches);
    }
    // The panel's button with a MIDI-learn code; its knob bound to a parameter.
    std::shared_ptr<RKButton> buttonWithCode(int32_t code) {
        return findControl<RKButton>([code](const RKButton& b) { return b.midiLearnCode == code; });
    }
    std::shared_ptr<RKKnob> knobFor(int32_t parameter) {
        return findControl<RKKnob>([parameter](const RKKnob& k) { return k.parameter == parameter; });
    }

    SilentAlerts alerts;
    AppController app{host, DeviceLayout::Tablet, alerts};
    std::shared_ptr<sg::Scene> scene;
    uint64_t lastTouch = 100;

private:
    template <typename Control, typename Match>
    static std::shared_ptr<Control> find(const std::shared_ptr<sg::Node>& node, Match& matches) {
        if (auto control = std::dynamic_pointer_cast<Control>(node); control && matches(*control)) return control;
        for (const auto& child : node->children())
            if (auto found = find<Control>(child, matches)) return found;
        return nullptr;
    }
};

}  // namespace tonvaro::test
