/*
 * Stands in for the engine's front panel and screen in tests: each command the engine calls
 * becomes one string at the end of a shared list, which the test then inspects. One object plays
 * both roles, because screen() hands back the object itself, so panel and screen calls land in the
 * same list in the order they were made.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/FrontPanelServices.h"
#include "engine/core/ScreenServices.h"

namespace tonvaro::test {

// A front panel and screen that record what the engine asks of them, as
// lines of text ("openPattern2 5", "showMessage Sample too long!").
class RecordingFrontPanel : public FrontPanelServices, public ScreenServices {
public:
    // Nothing in the class empties this list, so a test that checks a later step has to clear it
    // first or skip the earlier entries.
    std::vector<std::string> calls;
    // The test sets this to choose the answer of shiftHeld(); that query, like screen(), leaves no
    // line in calls.
    bool shift = false;

    void openPattern2(int32_t code) override { log("openPattern2 " + std::to_string(code)); }
    void updateTransportButtons() override { log("updateTransportButtons"); }
    void mutesHaveChanged() override { log("mutesHaveChanged"); }
    void displayPadMode() override { log("displayPadMode"); }
    void selectPart2(int32_t part) override { log("selectPart2 " + std::to_string(part)); }
    void tempoChanged() override { log("tempoChanged"); }
    void specialMidiControl(int32_t command, int32_t value, int32_t kind) override {
        log("specialMidiControl " + std::to_string(command) + " " + std::to_string(value) + " " +
            std::to_string(kind));
    }
    void showPresetName() override { log("showPresetName"); }
    void stopRecording() override { log("stopRecording"); }
    void changeTapOrLoop() override { log("changeTapOrLoop"); }
    void transportButton(int action) override { log("transportButton " + std::to_string(action)); }
    bool shiftHeld() const override { return shift; }
    ScreenServices* screen() override { return this; }

    void showMessage(const std::string& text) override { log("showMessage " + text); }
    void setStepCursor(int step) override { log("setStepCursor " + std::to_string(step)); }
    void showPartColor() override { log("showPartColor"); }

private:
    void log(std::string line) { calls.push_back(std::move(line)); }
};

}  // namespace tonvaro::test
