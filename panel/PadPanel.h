#pragma once

#include <cstdint>
#include <string>

namespace tonvaro {

class PadPress;  // the shared pad logic, which works through this interface

// The buttons whose hold changes what a pad touch does.
enum class PadButton { Mute, Trigger, Seq, Keys, Chords, Jump, Erase, Slice, PartLeft, PartRight };

// What the shared pad and part-selection logic needs from a front panel:
// the state of its other controls and screen, and the redraws and screen
// changes that each build makes its own way. Main thread only.
class PadPanel {
public:
    virtual ~PadPanel() = default;

    // The panel's pad and editor state. It lives in the panel because its
    // screen, transport and settings read and write it too.
    virtual int padMode() const = 0;
    virtual void storePadMode(int mode) = 0;
    virtual int jumpSyncMode() const = 0;  // 0 none pending, 1 pads marked, 2 jump armed
    virtual void setJumpSyncMode(int mode) = 0;
    virtual int curSlice() const = 0;
    virtual void setCurSlice(int slice) = 0;
    // 0..127, the step the step editor edits: setStepCursor moves it while
    // no further steps are selected with it.
    virtual int editStep() const = 0;
    virtual void setEditStepMulti(int count) = 0;
    virtual bool sliceEditor() const = 0;
    virtual void setSliceEditor(bool open) = 0;
    // The undo session step toggling opened; the touch routing ends it when
    // the last touch ends.
    virtual void setSeqUndoSession(uint32_t id) = 0;

    // Controls and screen state.
    virtual bool buttonHeld(PadButton button) const = 0;
    virtual bool shiftHeld() const = 0;
    virtual int touchesHeld() const = 0;
    virtual bool touchPadTouched() const = 0;
    virtual bool arpeggioLatched() const = 0;
    virtual int touchPadMode() const = 0;  // bit 0 arpeggiator, bit 1 scale keyboard, bit 2 master effect
    virtual bool stepEditor() const = 0;
    virtual bool sampleEditor() const = 0;
    virtual bool songEditor() const { return false; }
    virtual bool initializing() const { return false; }
    virtual int selectionMode() const { return 0; }

    // Screen.
    virtual void showMessage(const std::string& text) = 0;
    virtual void setStepCursor(int step) = 0;
    virtual void hideStepEditor() {}
    virtual void hideAutomation() {}
    virtual void showSampleView() {}
    virtual void hideSampleView() {}
    virtual void updateSampleView() {}
    virtual void setSampleViewCentre(double) {}
    virtual void enterSelectionMode(int) {}
    virtual void schedulePartChange() {}
    virtual void showPartNumber() {}
    virtual void changeSongMutes() {}

    // Plays step `step` (0..127) of the current part now: slot 0 all four
    // notes, 1..4 that slot; only when the step is on.
    virtual void previewNote(int step, int slot) = 0;

    // Redraws from the logic's data (pad faces, mode buttons, cursors, labels).
    virtual void displayPads() {}
    virtual void displayPadMode() {}
    virtual void displayCursors() {}
    virtual void displayPadLabels() {}
    virtual void displayKeyLabels() {}
    virtual void updateEditLabels() {}
    virtual void setPadPressed(int /*pad*/, bool /*pressed*/) {}
    virtual void clearKeyLabels() {}
    // Only the selected part's pad shows its big light.
    virtual void lightSelectedPad(int /*part*/) {}
    // The slice editor's slice, or the oscillator parameters, on the three
    // oscillator knobs.
    virtual void showCurrentSlice() {}
    // Re-reads every control after a part change and resets the part level
    // indicator's held peak.
    virtual void readControls() {}
    virtual void resetPeakIndicator() {}
};

}  // namespace tonvaro
