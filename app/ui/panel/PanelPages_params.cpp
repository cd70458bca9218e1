// The edit page's controls read from the engine, and the screen line that
// names a parameter and its value while a control moves it.
#include "app/engine/AppEngine.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/QBFader.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/RKPad.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBParameters.h"
#include "engine/store/UndoMan.h"
#include "panel/PadModes.h"
#include "panel/ParameterText.h"
#include "panel/controls/PartAddress.h"

namespace tonvaro {
namespace {

// A part address is one with neither the pattern nor the global flag set; a single one of them is
// enough to rule it out.
bool isPartAddress(QBParam address) { return (address & (kPatternParamBase | kGlobalParamBase)) == 0; }

}  // namespace

// Reads each control on the edit page from the engine, for the current part. Just the direct
// children of the page layer are visited, so a control placed inside another node would not be
// refreshed.
void PanelPages::readControls() {
    const sg::Node* page = pageLayer_[0].get();
    if (!page) return;
    const int32_t part = engine_.curPart;
    // The address is worked out anew for each control, because it depends on the current part and
    // on whether the control is locked to a parameter.
    const auto value = [&](const AppControl& control) {
        return engine_.getParameter(controlAddress(control.parameter, control.parameterLocked, part));
    };
    for (const auto& child : page->children()) {
        if (auto* knob = dynamic_cast<RKKnob*>(child.get())) {
            // A parameter number of 0 marks a knob that is bound to nothing; it keeps the value it
            // shows.
            if (knob->parameter != 0) knob->setPlainValue(value(*knob));
        } else if (auto* fader = dynamic_cast<QBFader*>(child.get())) {
            fader->setValue(value(*fader));
        } else if (auto* button = dynamic_cast<RKButton*>(child.get())) {
            // A button has two states here, so a value of 3 lights it just as 1 does.
            if (button->parameter != 0) button->setValue(value(*button) != 0 ? 1 : 0);
        }
    }
}

void PanelPages::refreshAllControls() {
    readControls();
    // A hidden mixer can be skipped, since openPage refreshes it when it is shown.
    if (screenPage_ == 1) refreshMixer();
    displayTpadMode();
    updateEditLabels();
    displayKeyLabels();
}

// Brings the visible controls in line with one changed parameter. Pattern parameters concern just
// the mixer here, and part parameters go to the edit page if the part is current and to the mixer
// if that page is showing.
void PanelPages::updateControlWithParameter(QBParam address) {
    if (paramClass(address) == ParamClass::Pattern) {
        if (screenPage_ == 1 && (address == kPatternGain || address == kSendFxLevel)) refreshMixer();
        return;
    }
    if (!isPartAddress(address)) return;
    const int part = partOfAddress(address), index = partParamNumber(address);
    if (part == engine_.curPart && pageLayer_[0]) {
        // In the slice editor the oscillator knobs show the slice.
        const bool sliceField = sliceEditor() && index >= kSliceStartKnob && index <= kSlicePitchKnob;
        for (const auto& child : pageLayer_[0]->children()) {
            // Leaves before the first control is looked at, so the part's own value does not
            // overwrite the slice's.
            if (sliceField) break;
            // The search ends at the first knob or button bound to this number; a second one on
            // the page would not be updated.
            if (auto* knob = dynamic_cast<RKKnob*>(child.get()); knob && knob->parameter == index) {
                knob->setPlainValue(engine_.getParameter(address));
                break;
            }
            if (auto* button = dynamic_cast<RKButton*>(child.get()); button && button->parameter == index) {
                button->setValue(int32_t(engine_.getParameter(address)));
                break;
            }
        }
        const bool sampleView = screen_ && screen_->sampleEditorOpen();
        if (sampleView && !sliceEditor() && (index == kPartEdit1 || index == kPartEdit2)) screen_->updateSampleEditor();
    }
    // Stands outside the test for the current part, because the mixer shows the other parts too.
    if (screenPage_ == 1) refreshMixerChannel(part);
}

// Called while a control moves a parameter. Addresses of patterns and globals, and numbers without
// a row in the parameter table, are ignored.
void PanelPages::showParameter(QBParam address) {
    if (!isPartAddress(address)) return;
    const int part = partOfAddress(address), index = partParamNumber(address);
    const one_parameter* row = partParameterByNumber(index);
    if (!row) return;
    // While a control waits for a MIDI controller, its movement neither opens the sample view nor
    // puts the value on the message line.
    const bool learning = midiLearnControl_ != nullptr;
    if (!learning && (index == kPartEdit1 || index == kPartEdit2)) showParameterInSampleView(part);
    const float value = engine_.getParameter(address);
    if (stepEditor()) {
        // Needs exactly one held pad: with two held the target step would be unclear, and nothing
        // is written.
        if (row->kind == kFloat && padMode() == padmode::kSeq && heldPadCount() == 1)
            writeParameterToHeldStep(address, *row, value);
        // Drawn after the write above, so the curve already includes the new step value.
        if (screen_) screen_->drawAutomationForParameter(int(address));
    }
    if (!learning) showMessage(parameterText(*row, value));
}

// Turning an edit knob of a sample part opens the sample view on it.
void PanelPages::showParameterInSampleView(int part) {
    if (!screen_ || engine_.partRecord(part).partType < kFirstBankSampleType) return;
    // The step editor is not replaced by the sample view, so a knob can be turned there to write
    // automation.
    if (!screen_->sampleEditorOpen() && !stepEditor()) screen_->showSampleEditor();
    screen_->updateSampleEditor();
}

// With one pad held in the step editor, the knob's value becomes that step's
// automation.
void PanelPages::writeParameterToHeldStep(QBParam address, const one_parameter& row, float value) {
    // The undo entry is taken before the write, so that it holds the automation as it was.
    if (engine_.undoMan) engine_.undoMan->addUndoForAutomator(partOfAddress(address));
    engine_.writeParameterToStep(address, plainToNormalized(row, value), editStep());
}

// An empty place in the pad array counts as not held, which lets this run before the pads are
// built.
int PanelPages::heldPadCount() const {
    int held = 0;
    for (const auto& pad : pads_) held += pad && pad->pressed() ? 1 : 0;
    return held;
}

}  // namespace tonvaro
