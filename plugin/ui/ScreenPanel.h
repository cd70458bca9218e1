#pragma once

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "panel/PanelEffect.h"

namespace tonvaro {

class QBDSP;
class SKScreen;
class TAVAlert;

// What the screen reads and writes of the front panel that owns it: the
// engine, the selection mode, the state of the step editor and the sample
// view. The screen holds it weakly (a plain pointer the panel outlives).
// Main thread only.
class ScreenPanel {
public:
    virtual ~ScreenPanel() = default;
    virtual QBDSP* qbdsp() const = 0;
    // 0 main display, 1..7 the browsing modes.
    virtual int selectionMode() const = 0;
    // 0 the main page, 1 the mixer page.
    virtual int screenPage() const = 0;
    virtual bool stepEditor() const = 0;
    virtual void setStepEditor(bool open) = 0;
    // First selected step (bar × 16 + step), further selected steps, and the
    // value the data knob edits (0 none, 1..9 a step field).
    virtual int editStep() const = 0;
    virtual void setEditStep(int step) = 0;
    virtual int editStepMulti() const = 0;
    virtual void setEditStepMulti(int count) = 0;
    virtual int editCursor() const = 0;
    // The panel's frame counter; bit 3 blinks the selected notes.
    virtual int frameCount() const = 0;
    virtual bool sampleEditor() const = 0;
    virtual void setSampleEditor(bool open) = 0;
    virtual bool sliceEditor() const = 0;
    virtual void setSliceEditor(bool open) = 0;
    virtual bool songEditor() const = 0;
    virtual void setSongEditor(bool open) = 0;
    virtual int padMode() const = 0;
    virtual int curSlice() const = 0;
    // The current part's meter level, which the panel shows elsewhere.
    virtual void setCurPartPeak(float peak) = 0;
    // The output bus of the current part (multi-output build).
    virtual int currentPartBus() const = 0;

    // --- What the screen asks the panel to do ---
    virtual bool shiftHeld() const = 0;
    virtual void setSelectionMode(int mode) = 0;
    // The panel's own mode change (its buttons and the screen's lists).
    virtual void enterSelectionMode(int mode) = 0;
    virtual void setEditCursor(int field) = 0;
    virtual void setEnterButtonValue(int value) = 0;
    // The parameter path to the audio unit and the engine's queue.
    virtual void safeSetParameter(int32_t address, float value) = 0;
    virtual void openPattern(int32_t code) = 0;
    // Auditions step `step` with voice `number` (0 all notes).
    virtual void previewNote(int step, int number) = 0;
    virtual void loadDefaultNoteFrom(int step) = 0;
    virtual void refreshAllControls() = 0;
    virtual void updateEditLabels() = 0;
    virtual void showPresetName() = 0;
    virtual void rename() = 0;
    virtual void releaseTouches() = 0;
    virtual void waitForRenderCycle() = 0;
    // Restyles, relabels and panel operations the screen asks for, with the
    // whole-number value where the panel takes one.
    virtual void panelEffect(PanelEffect effect, int value) = 0;
    // Shows an alert through the audio unit's view controller; false when
    // the panel has no audio unit (nothing is shown).
    virtual bool presentAlert(const std::shared_ptr<TAVAlert>& alert) = 0;
    // Shows the document picker for audio files (several when `multiple`)
    // or for one folder; false while the panel already shows one.
    struct PickerRequest {
        bool folder = false;
        bool multiple = false;
        std::function<void(std::vector<std::filesystem::path>)> onPick{};
        std::function<void()> onCancel{};
    };
    virtual bool presentDocumentPicker(PickerRequest request) = 0;
};

// A panel state held in plain fields: the front panel's own record of it,
// and what off-screen renders and tests set directly.
class ScreenPanelState : public ScreenPanel {
public:
    explicit ScreenPanelState(QBDSP* engine) : engine_(engine) {}
    QBDSP* qbdsp() const override { return engine_; }
    int selectionMode() const override { return selection; }
    int screenPage() const override { return page; }
    bool stepEditor() const override { return stepEditorOpen; }
    void setStepEditor(bool open) override { stepEditorOpen = open; }
    int editStep() const override { return step; }
    void setEditStep(int value) override { step = value; }
    int editStepMulti() const override { return stepMulti; }
    void setEditStepMulti(int count) override { stepMulti = count; }
    int editCursor() const override { return cursor; }
    int frameCount() const override { return frames; }
    bool sampleEditor() const override { return sampleEditorOpen; }
    void setSampleEditor(bool open) override { sampleEditorOpen = open; }
    bool sliceEditor() const override { return sliceEditorOpen; }
    void setSliceEditor(bool open) override { sliceEditorOpen = open; }
    bool songEditor() const override { return songEditorOpen; }
    void setSongEditor(bool open) override { songEditorOpen = open; }
    int padMode() const override { return pads; }
    int curSlice() const override { return slice; }
    void setCurPartPeak(float peak) override { curPartPeak = peak; }
    int currentPartBus() const override { return bus; }

    bool shiftHeld() const override { return shift; }
    void setSelectionMode(int mode) override { selection = mode; }
    void enterSelectionMode(int mode) override;
    void setEditCursor(int field) override { cursor = field; }
    void setEnterButtonValue(int value) override { enterButton = value; }
    void safeSetParameter(int32_t address, float value) override;
    void openPattern(int32_t code) override;
    void previewNote(int step, int number) override { record("previewNote", step, number); }
    void loadDefaultNoteFrom(int step) override { record("loadDefaultNoteFrom", step); }
    void refreshAllControls() override { record("refreshAllControls"); }
    void updateEditLabels() override { record("updateEditLabels"); }
    void showPresetName() override { record("showPresetName"); }
    void rename() override { record("rename"); }
    void releaseTouches() override { record("releaseTouches"); }
    void waitForRenderCycle() override { record("waitForRenderCycle"); }
    void panelEffect(PanelEffect effect, int value) override { record(panelEffectName(effect), value); }
    bool presentAlert(const std::shared_ptr<TAVAlert>& alert) override;
    bool presentDocumentPicker(PickerRequest request) override {
        if (picker) return false;
        picker = std::move(request);
        return true;
    }
    std::optional<PickerRequest> picker;

    // Every call above, in order ("name" or "name a b"), and the parameter
    // sets and alerts on their own.
    void record(const std::string& name, int a = INT32_MIN, int b = INT32_MIN);
    std::vector<std::string> calls;
    std::vector<std::pair<int32_t, float>> parameterSets;
    std::vector<std::shared_ptr<TAVAlert>> alerts;
    // Whether alerts can be shown (the panel has an audio unit).
    bool hasAudioUnit = true;
    // The screen whose selection mode the panel's own mode change enters.
    SKScreen* screen = nullptr;
    bool shift = false;
    int enterButton = 0;

    int selection = 0, page = 0, step = 0, stepMulti = 0, cursor = 0, frames = 0, pads = 0, slice = 0, bus = 0;
    bool stepEditorOpen = false, sampleEditorOpen = false, sliceEditorOpen = false, songEditorOpen = false;
    float curPartPeak = 0;

private:
    QBDSP* engine_;
};

}  // namespace tonvaro
