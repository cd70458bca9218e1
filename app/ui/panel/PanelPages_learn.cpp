// MIDI learn from the panel, and the panel functions played from MIDI
// controllers learned to them.
#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/QBChannel.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "panel/LearnedPanelFunction.h"
#include "panel/MidiLearnMessages.h"
#include "panel/MidiLearnTarget.h"
#include "panel/MidiLearnTimeout.h"
#include "panel/controls/BlinkPhase.h"

namespace tonvaro {

bool PanelPages::midiLearnArmed() const { return midiLearnControl_ != nullptr; }

// Arms the learn for a control, or disarms it when given null, which is how saving and cancelling
// both end here. The views let armMidiLearn act on the page's widgets without holding them. When
// it returns false, cancelMidiLearn settles the learn and calls this method once more with null.
void PanelPages::setMidiLearnControl(std::shared_ptr<AppControl> control) {
    // Restarts the wait on every change of control, so time spent on the previous one doesn't
    // count against the new one.
    learnTimer_ = 0;
    const MidiLearnViews views{
        [this](bool armed) {
            if (!writeButton_) return;
            writeButton_->setBlinkMode(armed ? blinkphase::kFast : blinkphase::kOff);
            if (!armed) writeButton_->setValue(0);
        },
        [this] {
            if (panel_) panel_->enterSelectionMode(0);
            if (screen_) {
                screen_->hideSampleEditor();
                screen_->hideEditor();
            }
            displayPadMode();
        },
        [this](const std::string& text) { showMessage(text); },
    };
    if (!armMidiLearn(engine_, midiLearnControl_, std::move(control), views)) cancelMidiLearn();
}

void PanelPages::saveMidiLearn() {
    // Settling comes first, while the control is still armed. The text is shown last, so that a
    // message sent through the views during disarming can't replace the result.
    const char* text = settleMidiLearn(engine_, true);
    setMidiLearnControl(nullptr);
    showMessage(text);
}

void PanelPages::cancelMidiLearn() {
    const char* text = settleMidiLearn(engine_, false);
    setMidiLearnControl(nullptr);
    showMessage(text);
}

// The wait restarts with every controller caught, so only a learn that
// catches none runs out.
void PanelPages::midiLearnFrame() {
    if (!midiLearnControl_) return;
    // A catch is looked for before the timeout, so a controller arriving in the last frame of the
    // wait still counts.
    if (const std::optional<std::string> caught = caughtControllerText(engine_)) {
        learnTimer_ = 0;
        showMessage(*caught);
        return;
    }
    if (midiLearnTimedOut(learnTimer_, frameCountShift())) cancelMidiLearn();
}

// The panel's buttons carry their learn codes; a strip's SOLO is found by its
// part.
RKButton* PanelPages::learnedButton(int32_t code) {
    // SOLO codes are tried first because they need the strips, which may not be drawn yet if the
    // mixer page was never opened. The returned pointer doesn't own the button: redrawMixer
    // replaces the strips, so look it up for each message.
    if (const std::optional<int32_t> part = soloPartOfCode(code)) {
        ensureMixer();
        const auto& strip = channel_[size_t(*part)];
        return strip ? &strip->solo() : nullptr;
    }
    // The first button with the code wins; an unknown code gives null.
    for (const auto& button : buttons_)
        if (button->midiLearnCode == code) return button.get();
    return nullptr;
}

void PanelPages::specialMidiControl(int32_t command, int32_t value, int32_t kind) {
    const LearnedPanelAction action =
        learnedPanelAction(command, value, kind, engine_.globals.SLearnButtons != 0);
    // For the data knob actions the command isn't looked up as a button, so turning the knob
    // neither searches the list nor draws the mixer.
    const bool turnsDataKnob = action.kind == LearnedPanelAction::Kind::DataKnobAbsolute ||
                               action.kind == LearnedPanelAction::Kind::DataKnobRelative;
    performLearnedPanelAction(action, valuejog_.get(), turnsDataKnob ? nullptr : learnedButton(command),
                              screen_ ? &screen_->limitMenus : nullptr);
}

void PanelPages::sendMidiControlChange(int32_t code, int32_t value, int32_t part) {
    engine_.sendMidiControlChange(QBParam(code), value, part);
}

}  // namespace tonvaro
