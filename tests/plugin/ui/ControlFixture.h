#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "platform/sg/ManualClock.h"
#include "plugin/ui/SKValueControl.h"
#include "plugin/ui/TAVTouch.h"
#include "tests/plugin/ui/RecordingWidgetPanel.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {

// One finger on a control placed at the scene's origin: its touches carry
// one id from touch-down to lift.
class Finger {
public:
    explicit Finger(uint64_t id) : id_(id) {}
    TAVTouch at(sg::Point p) const { return TAVTouch(sg::Touch(id_, sg::TouchPhase::Moved, p, p, 0)); }

private:
    uint64_t id_;
};

// Controls on a recording panel with a hand-driven clock; with `withEngine`,
// a real engine under a scratch data root behind the panel.
class ControlTest : public ::testing::Test {
protected:
    explicit ControlTest(bool withEngine = false) {
        if (withEngine) {
            root = std::make_unique<files::ScratchDataRoot>();
            engine = QBDSP::create();
        }
        panel = std::make_shared<RecordingWidgetPanel>(engine.get());
        clock->set(100);
    }

    template <typename Control>
    std::shared_ptr<Control> make(int32_t parameter, float min = 0, float max = 1) {
        auto control = std::make_shared<Control>(clock);
        control->min = min;
        control->max = max;
        control->parameter = parameter;
        control->setMainlayer(panel);
        return control;
    }

    Finger finger() { return Finger(++nextTouch_); }

    // Touch-down and lift at `p`, held for `hold` seconds.
    void tap(SKValueControl& control, sg::Point p, double hold = 0.05) {
        const Finger f = finger();
        ASSERT_TRUE(control.touchBegan(f.at(p)));
        clock->advance(hold);
        control.touchEnded(f.at(p));
    }

    std::unique_ptr<files::ScratchDataRoot> root;
    std::unique_ptr<QBDSP> engine;
    std::shared_ptr<RecordingWidgetPanel> panel;
    std::shared_ptr<sg::ManualClock> clock = std::make_shared<sg::ManualClock>();

private:
    uint64_t nextTouch_ = 0;
};

class EngineControlTest : public ControlTest {
protected:
    EngineControlTest() : ControlTest(true) {}
};

}  // namespace tonvaro::test
