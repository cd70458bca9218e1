#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "tests/panel/HostedUnitFixture.h"

namespace tonvaro::test {

// A front panel built for a multi-output unit that a test host renders,
// with a spy on the parameter tree's observer: the addresses the host
// would hear about, in order.
class PanelOnUnitTest : public HostedUnitTest {
protected:
    void SetUp() override {
        HostedUnitTest::SetUp();
        spyOnObserver();
        panel = std::make_shared<SKMainLayer>();
        panel->setScreenSize({512, 358});
        panel->setMultiout(true);
        panel->initializeWithAudioUnit(std::shared_ptr<TonvaroAudioUnit>(&unit(), [](TonvaroAudioUnit*) {}),
                                       &engine());
        unit().setMainlayer(panel.get());
        renderOnce();
    }
    void TearDown() override {
        unit().setMainlayer(nullptr);
        panel.reset();
        HostedUnitTest::TearDown();
    }

    // The panel's own controls, found as a musician finds them.
    std::shared_ptr<SKButton> buttonWithLearnCode(int32_t code) const {
        for (const auto& b : panel->buttons())
            if (b->midiLearnCode == code) return b;
        return nullptr;
    }
    std::shared_ptr<SKButton> buttonWithText(const std::string& text) const {
        for (const auto& b : panel->buttons())
            if (b->text() == text) return b;
        return nullptr;
    }
    std::shared_ptr<SKKnob> knobWithParameter(int32_t parameter) const {
        for (const auto& k : panel->knobs())
            if (k->parameter == parameter) return k;
        return nullptr;
    }

    // A finger held on a control's centre, slid to another's and lifted
    // there, step by step.
    uint64_t press(const sg::Node& control) {
        const sg::Point at = control.convertToScene({0, 0});
        held_ = at;
        panel->touchesBegan({sg::Touch(++fingers_, sg::TouchPhase::Began, at, at, 0)});
        return fingers_;
    }
    void slideTo(uint64_t finger, const sg::Node& control) {
        const sg::Point at = control.convertToScene({0, 0});
        panel->touchesMoved({sg::Touch(finger, sg::TouchPhase::Moved, at, held_, 0.1)});
        held_ = at;
    }
    void lift(uint64_t finger) { panel->touchesEnded({sg::Touch(finger, sg::TouchPhase::Ended, held_, held_, 0.2)}); }

    // A finger put down on a control's centre, moved by `drag` (scene
    // points) and lifted.
    void touch(const sg::Node& control, sg::Point drag = {0, 0}) {
        const sg::Point from = control.convertToScene({0, 0});
        const sg::Point to{from.x + drag.x, from.y + drag.y};
        const uint64_t id = ++fingers_;
        panel->touchesBegan({sg::Touch(id, sg::TouchPhase::Began, from, from, 0)});
        if (drag.x != 0 || drag.y != 0) {
            const sg::Point half{from.x + drag.x / 2, from.y + drag.y / 2};
            panel->touchesMoved({sg::Touch(id, sg::TouchPhase::Moved, half, from, 0.05)});
            panel->touchesMoved({sg::Touch(id, sg::TouchPhase::Moved, to, half, 0.1)});
        }
        panel->touchesEnded({sg::Touch(id, sg::TouchPhase::Ended, to, to, 0.15)});
    }

    std::shared_ptr<SKMainLayer> panel;
    std::vector<uint64_t> observed;

private:
    void spyOnObserver() {
        unit::ParameterTree& tree = *unit().parameterTree();
        auto original = tree.valueObserver;
        tree.valueObserver = [this, original](unit::UnitParameter& parameter, float value) {
            observed.push_back(parameter.address());
            original(parameter, value);
        };
    }

    uint64_t fingers_ = 0;
    sg::Point held_;
};

}  // namespace tonvaro::test
