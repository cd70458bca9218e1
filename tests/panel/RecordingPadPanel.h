#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "panel/PadPanel.h"

namespace tonvaro::test {

// A front panel for the shared pad logic: the held buttons and screen state
// a test sets, and a log of the messages and step previews it was asked for.
class RecordingPadPanel : public PadPanel {
public:
    bool buttonHeld(PadButton button) const override { return held.count(button) != 0; }
    bool shiftHeld() const override { return shift; }
    int touchesHeld() const override { return touches; }
    bool touchPadTouched() const override { return false; }
    bool arpeggioLatched() const override { return false; }
    int touchPadMode() const override { return 0; }
    bool stepEditorOpen() const override { return stepEditor; }
    bool sampleViewOpen() const override { return false; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void setStepCursor(int step) override { stepCursor = step; }
    void hideStepEditor() override { stepEditor = false; }
    void previewNote(int step, int slot) override { previews.emplace_back(step, slot); }

    std::set<PadButton> held;
    bool shift = false;
    int touches = 1;
    bool stepEditor = false;
    int stepCursor = -1;
    std::vector<std::string> messages;
    std::vector<std::pair<int, int>> previews;
};

}  // namespace tonvaro::test
