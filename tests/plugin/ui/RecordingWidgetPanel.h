#pragma once

#include <array>
#include <memory>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/core/ScreenServices.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKControl.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro::test {

// A front panel for the controls that records what they ask of it as lines
// of text ("safeSetParameter 204 0.5", "showParameter 204") and passes
// parameter changes and learn arming on to a real engine when it has one.
// It is its own screen, recorded alike ("showPartColor").
class RecordingWidgetPanel : public WidgetPanel, public ScreenServices {
public:
    explicit RecordingWidgetPanel(QBDSP* engine = nullptr) : engine_(engine) {}

    std::vector<std::string> calls;
    // Every parameter change in order.
    std::vector<std::pair<QBParam, float>> sent;
    // Every gesture begun (true) or ended (false), in order.
    std::vector<std::pair<QBParam, bool>> gestures;
    bool shift = false;
    bool stepEditorOpen = false;
    bool sliceEditorOpen = false;
    int slice = 0;
    int mode = 1;
    bool padPressed = false;
    std::shared_ptr<SKControl> learnTarget;

    QBDSP* engine() const override { return engine_; }
    void safeSetParameter(QBParam address, float value) override {
        log("safeSetParameter " + std::to_string(address) + " " + number(value));
        sent.emplace_back(address, value);
        if (engine_) engine_->safeSetParameter(address, value);
    }
    void parameterGesture(QBParam address, bool grabbed) override { gestures.emplace_back(address, grabbed); }
    float safeSetDefaultParameterValue(QBParam address) override {
        log("safeSetDefaultParameterValue " + std::to_string(address));
        return engine_ ? engine_->safeSetDefaultParameterValue(address) : 0;
    }
    void showParameter(QBParam address) override { log("showParameter " + std::to_string(address)); }
    void showPresetName() override { log("showPresetName"); }
    std::shared_ptr<SKControl> midiLearnControl() const override { return learnTarget; }
    // The panel's arming in short: the previous target stops blinking, the
    // control's learn code (else its bound number) is armed in the engine.
    void setMidiLearnControl(std::shared_ptr<SKControl> control) override {
        if (learnTarget) learnTarget->setBlink(false);
        learnTarget.reset();
        const int32_t code = control ? (control->midiLearnCode ? control->midiLearnCode : control->parameter) : 0;
        log("setMidiLearnControl " + std::to_string(code));
        if (code == 0) return;
        learnTarget = control;
        if (engine_) engine_->startMidiLearn(code);
        control->setBlink(true);
    }
    bool shiftHeld() const override { return shift; }
    void transportButton(int action) override { log("transportButton " + std::to_string(action)); }
    bool stepEditor() const override { return stepEditorOpen; }
    bool sliceEditor() const override { return sliceEditorOpen; }
    int curSlice() const override { return slice; }
    void showCurrentSlice() override { log("showCurrentSlice"); }
    int padMode() const override { return mode; }
    bool anyPadPressed() const override { return padPressed; }
    void blinkRecButton(int mask, int mode) override {
        log("blinkRecButton " + std::to_string(mask) + " " + std::to_string(mode));
    }
    void stopRecButtonBlinking() override { log("stopRecButtonBlinking"); }
    void setRecButtonValue(int value) override { log("setRecButtonValue " + std::to_string(value)); }

    int frames = 0;
    bool turnLearnOff = true;
    int frameCount() const override { return frames; }
    void setFrameCount(int count) override { frames = count; }
    void setTurnLearnOff(bool turnOff) override { turnLearnOff = turnOff; }

    ScreenServices* screen() override { return this; }
    void selectPart(int part) override { log("selectPart " + std::to_string(part)); }
    void refreshMixer() override { log("refreshMixer"); }
    void displayPadMode() override { log("displayPadMode"); }
    void showMessage(const std::string& text) override { log("showMessage " + text); }
    void setStepCursor(int step) override { log("setStepCursor " + std::to_string(step)); }
    void showPartColor() override { log("showPartColor"); }

    std::vector<std::shared_ptr<SKButton>> buttonList;
    int editedStep = 0;
    int editStepMulti = 0;
    sg::Color editLines = sg::Color::white();
    std::vector<std::shared_ptr<SKButton>>& buttons() override { return buttonList; }
    void displayPads() override { log("displayPads"); }
    void displayKeyLabels() override { log("displayKeyLabels"); }
    int editStep() const override { return editedStep; }
    void setEditStepMulti(int count) override { editStepMulti = count; }
    sg::Color editLinesColor() const override { return editLines; }

    int touchPadMode = 0;
    std::array<std::shared_ptr<SKPad>, 16> pads;
    int tpadmode() const override { return touchPadMode; }
    std::shared_ptr<SKPad> pad(int index) const override {
        return index >= 0 && index < int(pads.size()) ? pads[size_t(index)] : nullptr;
    }
    // Keyboard notes of the fake: 48 upward from pad 0.
    int noteForPad(int index) const override { return 48 + index; }

    // Whether a line was recorded.
    bool called(const std::string& line) const {
        for (const auto& c : calls)
            if (c == line) return true;
        return false;
    }

private:
    static std::string number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    void log(std::string line) { calls.push_back(std::move(line)); }

    QBDSP* engine_;
};

}  // namespace tonvaro::test
