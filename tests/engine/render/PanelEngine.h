#pragma once

#include "engine/core/QBDSP.h"
#include "tests/support/RecordingFrontPanel.h"

namespace tonvaro::test {

// An engine whose front panel a test connects and disconnects.
struct PanelEngine : QBDSP {
    FrontPanelServices* panel = nullptr;
    FrontPanelServices* getMainlayer() override { return panel; }
};

// A front panel that opens the patterns the engine asks for, as the real
// one does: loaded into the background bank, then queued.
struct OpeningPanel : RecordingFrontPanel {
    QBDSP* engine = nullptr;
    void openPattern2(int32_t code) override {
        RecordingFrontPanel::openPattern2(code);
        engine->loadDuduvaPattern(code);
        engine->goToPattern = code;
    }
};

}  // namespace tonvaro::test
