#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/ui/widgets/AppDrawing.h"
#include "engine/core/QBDSP.h"
#include "platform/sg/ManualClock.h"
#include "platform/sg/Touch.h"
#include "tests/app/ui/widgets/RecordingAppPanel.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {

// A touch at a scene point; for widgets placed at the scene's origin the
// scene point is the widget's own.
inline sg::Touch touchAt(uint64_t finger, sg::Point p) { return sg::Touch(finger, sg::TouchPhase::Moved, p, p, 0); }

// App widgets on the recording panel with a hand-driven clock and the
// generated sheets; with `withEngine` a real engine under a scratch data
// root stands behind the panel.
class AppWidgetTest : public ::testing::Test {
protected:
    explicit AppWidgetTest(bool withEngine = false) {
        app::loadSheets(TONVARO_BUILD_RESOURCE_DIR, 1);
        if (withEngine) {
            root = std::make_unique<files::ScratchDataRoot>();
            engine = QBDSP::create();
        }
        panel = std::make_shared<RecordingAppPanel>(engine.get());
        panel->attach(panel);
        clock->set(100);
    }

    uint64_t finger() { return ++nextFinger_; }

    std::unique_ptr<files::ScratchDataRoot> root;
    std::unique_ptr<QBDSP> engine;
    std::shared_ptr<RecordingAppPanel> panel;
    std::shared_ptr<sg::ManualClock> clock = std::make_shared<sg::ManualClock>();

private:
    uint64_t nextFinger_ = 0;
};

class EngineWidgetTest : public AppWidgetTest {
protected:
    EngineWidgetTest() : AppWidgetTest(true) {}
};

}  // namespace tonvaro::test
