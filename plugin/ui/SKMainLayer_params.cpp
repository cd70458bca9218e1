// The panel's parameter path, MIDI learn and the panel functions learned
// to MIDI controllers.
#include "engine/core/QBDSP.h"
#include "panel/LearnedPanelFunction.h"
#include "panel/MidiLearnMessages.h"
#include "panel/MidiLearnTarget.h"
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

}  // namespace

void SKMainLayer::safeSetParameter(QBParam address, float value) {
    if (audioUnit_)
        audioUnit_->setParameter(address, value);
    else if (qbdsp_)
        qbdsp_->safeSetParameter(address, value);
}

void SKMainLayer::parameterGesture(QBParam address, bool grabbed) {
    if (audioUnit_) audioUnit_->parameterGesture(address, grabbed);
}

float SKMainLayer::safeSetDefaultParameterValue(QBParam address) {
    if (audioUnit_) return audioUnit_->setDefaultParameterValue(address);
    return qbdsp_ ? qbdsp_->safeSetDefaultParameterValue(address) : 0.0f;
}

void SKMainLayer::setMidiLearnControl(std::shared_ptr<SKControl> control) {
    learnTimer_ = 0;
    if (!qbdsp_) {
        if (midiLearnControl_) midiLearnControl_->setBlink(false);
        midiLearnControl_ = nullptr;
        return;
    }
    const MidiLearnViews views{
        [this](bool armed) {
            if (!writeButton_) return;
            writeButton_->setBlinkMode(armed ? kWriteBlinkMode : SKButton::kBlinkNone);
            if (!armed) writeButton_->setValue(0);
        },
        [this] {
            enterSelectionMode(0);
            if (screen_) {
                screen_->hideSampleEditor();
                screen_->hideEditor();
            }
            displayPadMode();
        },
        [this](const std::string& text) {
            if (screen_) screen_->showMessage(text);
        },
    };
    if (!armMidiLearn(*qbdsp_, midiLearnControl_, std::move(control), views)) cancelMidiLearn();
}

void SKMainLayer::saveMidiLearn() {
    const char* text = qbdsp_ ? settleMidiLearn(*qbdsp_, true) : midilearn::kSaved;
    setMidiLearnControl(nullptr);
    if (screen_) screen_->showMessage(text);
}

void SKMainLayer::cancelMidiLearn() {
    const char* text = qbdsp_ ? settleMidiLearn(*qbdsp_, false) : midilearn::kCancelled;
    setMidiLearnControl(nullptr);
    if (screen_) screen_->showMessage(text);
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
    performLearnedPanelAction(action, valuejog_.get(), learnedButton(command), screen_ ? &screen_->limitMenus : nullptr);
}

}  // namespace tonvaro
