/*
 * Gives app widgets a front panel whose state tests can set and whose calls they can check
 * afterwards. Widgets read plain public fields through the overridden getters, while most of their
 * requests are turned into text lines and appended to one list. MIDI learn is the exception with
 * real behaviour: it keeps a target, makes it blink and passes its code to the engine. After
 * construction, attach() has to be called before the REC button and pads can reach the panel.
 */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/widgets/AppControl.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKPad.h"
#include "engine/core/QBDSP.h"

namespace tonvaro::test {

// A stand-in front panel for the app's widgets: it records what they ask of
// it as lines of text ("showParameter 204", "startDraggingPart 3"), arms MIDI
// learn in a real engine when it has one, and owns a real REC button and
// the 16 pads.
class RecordingAppPanel : public AppWidgetPanel {
public:
    // The engine is borrowed and may be null, so it must outlive the panel when there is one. Each
    // pad's tag equals its index in the array.
    explicit RecordingAppPanel(QBDSP* engine = nullptr) : engine_(engine) {
        for (int i = 0; i < 16; ++i) {
            pads[size_t(i)] = std::make_shared<RKPad>();
            pads[size_t(i)]->setTag(i);
        }
    }
    // The REC button and the pads reach the panel through a shared pointer.
    void attach(const std::shared_ptr<AppWidgetPanel>& self) {
        rec->setMainlayer(self);
        for (auto& pad : pads) pad->setMainlayer(self);
    }

    // Lines only pile up here; a test that repeats a gesture has to clear the list or it will find
    // the earlier calls.
    std::vector<std::string> calls;
    bool shift = false, stepEditorOpen = false, sliceEditorOpen = false;
    int slice = 0, mode = 1, touchPadMode = 0, frames = 0, shift120 = 0, editedStep = 0, editStepMulti = 0;
    bool turnLearnOff = true;
    // Holds a share in the armed control, so the control stays alive until learning is disarmed or
    // moves to another.
    std::shared_ptr<AppControl> learnTarget;
    std::shared_ptr<RKButton> rec = std::make_shared<RKButton>();
    std::array<std::shared_ptr<RKPad>, 16> pads;

    QBDSP* engine() const override { return engine_; }
    bool shiftHeld() const override { return shift; }
    bool midiLearnArmed() const override { return learnTarget != nullptr; }
    void setMidiLearnControl(std::shared_ptr<AppControl> control) override {
        // The old target stops blinking before the new one starts. Arming the same control again
        // therefore works, and leaves it blinking.
        if (learnTarget) learnTarget->setBlink(false);
        learnTarget.reset();
        // A learn code of its own comes before the parameter: a control with learn code 0 and
        // parameter 12 gives 12. A null control gives 0, and so does one with neither code; both
        // simply disarm, after the call has been logged.
        const int32_t code = control ? (control->midiLearnCode ? control->midiLearnCode : control->parameter) : 0;
        log("setMidiLearnControl " + std::to_string(code));
        if (code == 0) return;
        learnTarget = control;
        if (engine_) engine_->startMidiLearn(code);
        control->setBlink(true);
    }
    void setTurnLearnOff(bool off) override { turnLearnOff = off; }
    bool stepEditor() const override { return stepEditorOpen; }
    bool sliceEditor() const override { return sliceEditorOpen; }
    int curSlice() const override { return slice; }
    int padMode() const override { return mode; }
    // Indexes outside 0 to 15 give a null pointer, so callers must check before using the pad.
    std::shared_ptr<RKPad> pad(int index) const override {
        return index >= 0 && index < 16 ? pads[size_t(index)] : nullptr;
    }
    // Pads count up in semitones from note 48, so pad 15 plays 63.
    int noteForPad(int index) const override { return 48 + index; }
    std::shared_ptr<RKButton> recButton() const override { return rec; }
    int tpadmode() const override { return touchPadMode; }
    int frameCount() const override { return frames; }
    void setFrameCount(int count) override { frames = count; }
    int frameCountShift() const override { return shift120; }

    void showParameter(QBParam address) override { log("showParameter " + std::to_string(address)); }
    void showPresetName() override { log("showPresetName"); }
    void transportButton(int action) override { log("transportButton " + std::to_string(action)); }
    void showCurrentSlice() override { log("showCurrentSlice"); }
    void selectPart(int part) override { log("selectPart " + std::to_string(part)); }
    void refreshMixer() override { log("refreshMixer"); }
    void displayPadMode() override { log("displayPadMode"); }
    void displayPads() override { log("displayPads"); }
    void displayKeyLabels() override { log("displayKeyLabels"); }
    int editStep() const override { return editedStep; }
    // Stored in a field and not logged, so tests must look at editStepMulti and not at the list of
    // calls.
    void setEditStepMulti(int count) override { editStepMulti = count; }
    sg::Color editLinesColor() const override { return sg::Color::white(); }
    void startDraggingPart(int part) override { log("startDraggingPart " + std::to_string(part)); }
    // The point is dropped; a test can tell that the drag moved, but not where to.
    void partDragToPosition(sg::Point) override { log("partDragToPosition"); }
    void endDraggingPart() override { log("endDraggingPart"); }
    // The line holds code, value and part in that order, separated by single spaces, and a search
    // has to match all three.
    void sendMidiControlChange(int32_t code, int32_t value, int32_t part) override {
        log("sendMidiControlChange " + std::to_string(code) + " " + std::to_string(value) + " " +
            std::to_string(part));
    }
    void showMessage(const std::string& text) override { log("showMessage " + text); }
    void setStepCursor(int step) override { log("setStepCursor " + std::to_string(step)); }
    void showPartColor() override { log("showPartColor"); }

    // The whole line must match, number included: "selectPart 3" is not found by "selectPart".
    // Neither the order of calls nor how often one was made is checked.
    bool called(const std::string& line) const {
        for (const auto& c : calls)
            if (c == line) return true;
        return false;
    }

private:
    void log(std::string line) { calls.push_back(std::move(line)); }
    QBDSP* engine_;
};

}  // namespace tonvaro::test
