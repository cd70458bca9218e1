#pragma once

#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"
#include "panel/PatternOpening.h"
#include "tests/support/RecordingFrontPanel.h"

namespace tonvaro::test {

// An engine whose front panel a test connects and disconnects.
struct PanelEngine : QBDSP {
    FrontPanelServices* panel = nullptr;
    FrontPanelServices* getMainlayer() override { return panel; }
};

// A front panel that opens the patterns the engine asks for, as the real
// one does: the code the panel's opening rule gives ("Next" resolved, what
// opens nothing skipped), loaded into the background bank, then queued.
struct OpeningPanel : RecordingFrontPanel {
    QBDSP* engine = nullptr;
    void openPattern2(int32_t code) override {
        RecordingFrontPanel::openPattern2(code);
        const int32_t opened = patternCodeToOpen(*engine, code);
        if (opened == patterncodes::kNothing) return;
        engine->loadDuduvaPattern(opened);
        engine->goToPattern = opened;
    }
};

}  // namespace tonvaro::test
