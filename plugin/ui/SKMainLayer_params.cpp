// The panel's parameter path, MIDI learn and the panel functions learned
// to MIDI controllers.
#include "engine/core/QBDSP.h"
#include "panel/LearnedPanelFunction.h"
#include "panel/MidiLearnMessages.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKChannel.h"
#include "plugin/ui/SKControl.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKScreen.h"

namespace tonvaro {

namespace {

constexpr int32_t kWriteBlinkMode = SKButton::kBlinkFast;

int32_t learnCodeOf(const SKControl& control) {
    return control.midiLearnCode != 0 ? control.midiLearnCode : control.parameter;
}

}  // namespace

void SKMainLayer::safeSetParameter(QBParam address, float value) {
    if (audioUnit_)
        audioUnit_->setParameter(address, value);
    else if (qbdsp_)
        qbdsp_->safeSetParameter(address, value);
}

float SKMainLayer::safeSetDefaultParameterValue(QBParam address) {
    if (audioUnit_) return audioUnit_->setDefaultParameterValue(address);
    return qbdsp_ ? qbdsp_->safeSetDefaultParameterValue(address) : 0.0f;
}

void SKMainLayer::setMidiLearnControl(std::shared_ptr<SKControl> control) {
    learnTimer_ = 0;
    if (midiLearnControl_) {
        midiLearnControl_->setBlink(false);
        if (qbdsp_) qbdsp_->confirmMidiLearn();
    }
    if (!control) {
        if (writeButton_) {
            writeButton_->setBlinkMode(SKButton::kBlinkNone);
            writeButton_->setValue(0);
        }
        midiLearnControl_ = nullptr;
        return;
    }
    const int32_t code = learnCodeOf(*control);
    if (code == 0) {
        cancelMidiLearn();
        return;
    }
    // The armed control blinks with the WRITE button; the screen goes back
    // to its main display so that the learned controller shows.
    midiLearnControl_ = std::move(control);
    if (qbdsp_) qbdsp_->startMidiLearn(code);
    midiLearnControl_->setBlink(true);
    enterSelectionMode(0);
    if (screen_) {
        screen_->hideSampleEditor();
        screen_->hideEditor();
    }
    displayPadMode();
    if (writeButton_) writeButton_->setBlinkMode(kWriteBlinkMode);
    if (screen_ && qbdsp_) screen_->showMessage(mappedControllerText(*qbdsp_, code));
}

void SKMainLayer::saveMidiLearn() {
    if (qbdsp_) {
        qbdsp_->confirmMidiLearn();
        qbdsp_->saveMidiMapping();
    }
    setMidiLearnControl(nullptr);
    if (screen_) screen_->showMessage(midilearn::kSaved);
}

void SKMainLayer::cancelMidiLearn() {
    if (qbdsp_) {
        qbdsp_->confirmMidiLearn();
        qbdsp_->loadMidiMapping();
    }
    setMidiLearnControl(nullptr);
    if (screen_) screen_->showMessage(midilearn::kCancelled);
}

void SKMainLayer::specialMidiControl(int32_t command, int32_t value, int32_t kind) {
    // The buttons in the order of their learn codes (0x8013 is the data knob).
    const auto learnedButton = [this](int32_t code) -> SKButton* {
        if (const std::optional<int32_t> part = soloPartOfCode(code)) {
            const auto& strip = channel_[size_t(*part)];
            return strip ? &strip->solo() : nullptr;
        }
        const std::shared_ptr<SKButton>* byCode[] = {
            &stopButton_,     &playButton_,     &recButton_,       &tapButton_,       &enterButton_,
            &exitButton_,     &menuUpButton_,   &menuDownButton_,  &partLeftButton_,  &partRightButton_,
            &shiftButton_,    &muteButton_,     &eraseButton_,     &triggerButton_,   &seqButton_,
            &keyboardButton_, &chordsButton_,   &sliceButton_,     &jumpButton_,      nullptr,
            &waveTypeButton_, &filterTypeButton_, &modTypeButton_, &ifxTypeButton_,   &undoButton_,
        };
        const int32_t index = code - learncode::kStop;
        if (index < 0 || index >= int32_t(std::size(byCode)) || !byCode[index]) return nullptr;
        return byCode[index]->get();
    };
    const bool learnButtons = qbdsp_ && qbdsp_->globals.SLearnButtons != 0;
    const LearnedPanelAction action = learnedPanelAction(command, value, kind, learnButtons);
    switch (action.kind) {
        case LearnedPanelAction::Kind::DataKnobAbsolute:
            if (valuejog_) valuejog_->midiInputEndless(action.value);
            break;
        case LearnedPanelAction::Kind::DataKnobRelative:
            if (valuejog_) valuejog_->midiInputEndlessRelative(action.value);
            break;
        case LearnedPanelAction::Kind::Button:
            if (SKButton* button = learnedButton(command)) {
                if (action.press) button->performTouch();
                if (action.release) button->releaseTouch();
            }
            break;
        case LearnedPanelAction::Kind::None: break;
    }
}

}  // namespace tonvaro
