// MIDI learn from the panel, and the panel functions played from MIDI
// controllers learned to them.
#include "app/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/QBChannel.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "panel/LearnedPanelFunction.h"
#include "panel/MidiLearnMessages.h"
#include "panel/MidiLearnTimeout.h"
#include "panel/controls/BlinkPhase.h"

namespace tonvaro {
namespace {

int32_t learnCodeOf(const AppControl& control) {
    return control.midiLearnCode != 0 ? control.midiLearnCode : control.parameter;
}

}  // namespace

bool PanelPages::midiLearnArmed() const { return midiLearnControl_ != nullptr; }

void PanelPages::setMidiLearnControl(std::shared_ptr<AppControl> control) {
    learnTimer_ = 0;
    if (midiLearnControl_) {
        midiLearnControl_->setBlink(false);
        engine_.confirmMidiLearn();
    }
    if (!control) {
        if (writeButton_) {
            writeButton_->setBlinkMode(blinkphase::kOff);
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
    // The armed control blinks with WRITE; the screen goes back to its main
    // display so that the caught controller shows.
    midiLearnControl_ = std::move(control);
    engine_.startMidiLearn(code);
    midiLearnControl_->setBlink(true);
    if (panel_) panel_->enterSelectionMode(0);
    if (screen_) {
        screen_->hideSampleEditor();
        screen_->hideEditor();
    }
    displayPadMode();
    if (writeButton_) writeButton_->setBlinkMode(blinkphase::kFast);
    showMessage(mappedControllerText(engine_, code));
}

void PanelPages::saveMidiLearn() {
    engine_.confirmMidiLearn();
    engine_.saveMidiMapping();
    setMidiLearnControl(nullptr);
    showMessage(midilearn::kSaved);
}

void PanelPages::cancelMidiLearn() {
    engine_.confirmMidiLearn();
    engine_.loadMidiMapping();
    setMidiLearnControl(nullptr);
    showMessage(midilearn::kCancelled);
}

// The wait restarts with every controller caught, so only a learn that
// catches none runs out.
void PanelPages::midiLearnFrame() {
    if (!midiLearnControl_) return;
    if (const std::optional<std::string> caught = caughtControllerText(engine_)) {
        learnTimer_ = 0;
        showMessage(*caught);
        return;
    }
    if (midiLearnTimedOut(learnTimer_, frameCountShift())) cancelMidiLearn();
}

void PanelPages::specialMidiControl(int32_t command, int32_t value, int32_t kind) {
    const auto learnedButton = [this](int32_t code) -> RKButton* {
        if (const std::optional<int32_t> part = soloPartOfCode(code)) {
            ensureMixer();
            const auto& strip = channel_[size_t(*part)];
            return strip ? &strip->solo() : nullptr;
        }
        // The buttons in the order of their learn codes (0x8013 is the data knob).
        const std::shared_ptr<RKButton>* byCode[] = {
            &stopButton_,    &playButton_,     &recButton_,       &tapButton_,      &enterButton_,
            &exitButton_,    &menuUpButton_,   &menuDownButton_,  &partLeftButton_, &partRightButton_,
            &shiftButton_,   &muteButton_,     &eraseButton_,     &triggerButton_,  &seqButton_,
            &keyboButton_,   &chordsButton_,   &sliceButton_,     &jumpButton_,     nullptr,
            &waveTypeButton_, &filterTypeButton_, &modTypeButton_, &ifxTypeButton_, &undoButton_,
        };
        const int32_t index = code - learncode::kStop;
        if (index < 0 || index >= int32_t(std::size(byCode)) || !byCode[index]) return nullptr;
        return byCode[index]->get();
    };
    const LearnedPanelAction action =
        learnedPanelAction(command, value, kind, engine_.globals.SLearnButtons != 0);
    switch (action.kind) {
        case LearnedPanelAction::Kind::DataKnobAbsolute:
        case LearnedPanelAction::Kind::DataKnobRelative: {
            if (!valuejog_) break;
            // The data knob's turn knows a MIDI encoder drives it.
            if (screen_) screen_->limitMenus = true;
            if (action.kind == LearnedPanelAction::Kind::DataKnobAbsolute)
                valuejog_->midiInputEndless(action.value);
            else
                valuejog_->midiInputEndlessRelative(action.value);
            if (screen_) screen_->limitMenus = false;
            break;
        }
        case LearnedPanelAction::Kind::Button:
            if (RKButton* button = learnedButton(command)) {
                if (action.press) button->performTouch();
                if (action.release) button->releaseTouch();
            }
            break;
        case LearnedPanelAction::Kind::None: break;
    }
}

void PanelPages::sendMidiControlChange(int32_t code, int32_t value, int32_t part) {
    engine_.sendMidiControlChange(QBParam(code), value, part);
}

}  // namespace tonvaro
