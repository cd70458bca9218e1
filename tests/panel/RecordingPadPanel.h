#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "panel/PadModes.h"
#include "panel/PadPanel.h"

namespace tonvaro::test {

// A front panel for the shared pad logic: the held buttons and screen state
// a test sets, and a log of the messages and step previews it was asked for.
class RecordingPadPanel : public PadPanel {
public:
    int padMode() const override { return mode; }
    void storePadMode(int value) override { mode = value; }
    int jumpSyncMode() const override { return jumpSync; }
    void setJumpSyncMode(int value) override { jumpSync = value; }
    int curSlice() const override { return slice; }
    void setCurSlice(int value) override { slice = value; }
    int editStep() const override { return step; }
    void setEditStepMulti(int count) override { stepMulti = count; }
    bool sliceEditor() const override { return sliceEditorOpen; }
    void setSliceEditor(bool open) override { sliceEditorOpen = open; }
    void setSeqUndoSession(uint32_t id) override { seqUndoSession = id; }

    bool buttonHeld(PadButton button) const override { return held.count(button) != 0; }
    bool shiftHeld() const override { return shift; }
    int touchesHeld() const override { return touches; }
    bool touchPadTouched() const override { return false; }
    bool arpeggioLatched() const override { return false; }
    int touchPadMode() const override { return 0; }
    bool stepEditor() const override { return stepEditorOpen; }
    bool sampleEditor() const override { return false; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    // As the screens do: the cursor moves the edited step.
    void setStepCursor(int value) override { stepCursor = step = value; }
    void hideStepEditor() override { stepEditorOpen = false; }
    void previewNote(int value, int slot) override { previews.emplace_back(value, slot); }

    int mode = padmode::kSeq;
    int jumpSync = 0, slice = 0, step = 0, stepMulti = 0;
    bool sliceEditorOpen = false;
    uint32_t seqUndoSession = 0;
    std::set<PadButton> held;
    bool shift = false;
    int touches = 1;
    bool stepEditorOpen = false;
    int stepCursor = -1;
    std::vector<std::string> messages;
    std::vector<std::pair<int, int>> previews;
};

}  // namespace tonvaro::test
