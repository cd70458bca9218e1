// Redrawing the edit page's controls from the engine, and showing a part
// parameter on the screen while it changes.
#include <algorithm>
#include <cstdio>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/store/UndoMan.h"
#include "panel/MenuNumbers.h"
#include "panel/ParameterText.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKFader.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/TAVNode.h"

namespace tonvaro {
namespace {

// Brings the edit page's widgets into line with the engine, either all at once or for a single
// changed address, and reports a changing value on the screen. Widgets carry plain part parameter
// numbers, so reading one first turns its number into an address of the engine's current part. An
// incoming address is split the other way, into part and number, to find its widget. Showing a
// parameter can also write its value into a sequencer step, so that path is more than a display
// call.
constexpr int kStepEditMode = 2;

// The two bases are tested as bits: an address with neither set belongs to a part.
bool isPartAddress(QBParam address) { return (address & (kPatternParamBase | kGlobalParamBase)) == 0; }

}  // namespace

// Only a plain part number is moved to the current part. Pattern, global and action numbers come
// back unchanged, as does any number while curPart is outside 0 to 15.
QBParam SKMainLayer::addressForCurrentPart(int32_t parameter) const {
    const int part = qbdsp_->curPart;
    const bool plainPartNumber = (parameter & int32_t(kPatternParamBase | kGlobalParamBase | kActionBit)) == 0;
    if (plainPartNumber && part >= 0 && part < 16) return partParamAddress(part, parameter);
    return QBParam(parameter);
}

void SKMainLayer::refreshAllControls() {
    readControls();
    if (screenPage_ == 1) refreshMixer();
    displayTpadMode();
    updateEditLabels();
    displayKeyLabels();
}

void SKMainLayer::readControls() {
    for (const auto& child : pagelayer_[0]->children()) {
        if (auto* knob = dynamic_cast<SKKnob*>(child.get())) {
            // Zero marks a knob bound to no parameter, which keeps its position; buttons below
            // follow the same rule.
            if (knob->parameter != 0) knob->setPlainValue(qbdsp_->getParameter(addressForCurrentPart(knob->parameter)));
        } else if (auto* fader = dynamic_cast<SKFader*>(child.get())) {
            fader->setValue(qbdsp_->getParameter(addressForCurrentPart(fader->parameter)));
        } else if (auto* button = dynamic_cast<SKButton*>(child.get())) {
            if (button->parameter == 0) continue;
            // In a multiout build this button depends on the part's bus as well as on its
            // parameter, so the plain on/off path below would show the wrong text.
            if (button->parameter == kPartMfxOn && multiout_) {
                showMfxOnButton(qbdsp_->curPart);
                continue;
            }
            button->setValue(qbdsp_->getParameter(addressForCurrentPart(button->parameter)) != 0 ? 1 : 0);
        }
    }
}

// A part routed to its own output bus skips the master effect: the MFX ON
// button then names the bus instead.
void SKMainLayer::showMfxOnButton(int part) {
    // The mask keeps the index within the 16 parts. Bus numbers count from zero but are shown from
    // one, so bus 1 reads "BUS 2"; bus 0 takes the normal path.
    const int bus = int(qbdsp_->SBusAssign[part & 15]);
    if (bus != 0) {
        mfxOnButton_->setEnabled(false);
        mfxOnButton_->setValue(0);
        mfxOnButton_->setText("BUS " + std::to_string(bus + 1));
        return;
    }
    mfxOnButton_->setEnabled(true);
    mfxOnButton_->setText("MFX ON");
    mfxOnButton_->setValue(qbdsp_->getParameter(partParamAddress(part & 15, kPartMfxOn)) != 0 ? 1 : 0);
}

void SKMainLayer::updateControlWithParameter(QBParam address) {
    // Of the pattern addresses, just the gain and the send effect level have something to redraw
    // here, and only while the mixer page shows.
    if (address >= kPatternParamBase && address < kGlobalParamBase) {
        if (screenPage_ == 1 && (address == kPatternGain || address == kSendFxLevel)) refreshMixer();
        return;
    }
    if (!isPartAddress(address)) return;
    // The quotient is the part and the remainder the parameter number: 2 * kPartAddressStride + 5
    // gives part 2, number 5.
    const int part = int(address / kPartAddressStride), index = int(address % kPartAddressStride);
    if (part == qbdsp_->curPart) {
        // While the slice editor is open, numbers from kSliceStartKnob to kSlicePitchKnob are left
        // alone, so a change to the part's own value does not move those knobs.
        const bool sliceField = sliceEditor_ && index >= kSliceStartKnob && index <= kSlicePitchKnob;
        if (!sliceField) {
            for (const auto& child : pagelayer_[0]->children()) {
                if (auto* knob = dynamic_cast<SKKnob*>(child.get()); knob && knob->parameter == index) {
                    knob->setPlainValue(qbdsp_->getParameter(address));
                    break;
                }
                if (auto* button = dynamic_cast<SKButton*>(child.get()); button && button->parameter == index) {
                    if (index == kPartMfxOn && multiout_) {
                        showMfxOnButton(part);
                    } else {
                        button->setValue(int32_t(qbdsp_->getParameter(address)));
                    }
                    break;
                }
            }
        }
        const bool editKnob = index == kPartEdit1 || index == kPartEdit2;
        if (sampleEditor_ && !sliceEditor_ && editKnob) screen_->updateSampleEditor();
    }
    // The mixer shows every part, so its channel is refreshed even when the part is not the
    // current one.
    if (screenPage_ == 1) refreshMixerChannel(part);
}

void SKMainLayer::showParameter(QBParam address) {
    if (!isPartAddress(address)) return;
    const int index = partParamNumber(address), part = partOfAddress(address);
    const one_parameter* row = partParameterByNumber(index);
    if (!row) return;
    // While a control is being learned, the sample view is not opened or moved and the value text
    // is withheld.
    const bool learning = midiLearnControl_ != nullptr;
    const one_part_param& record = qbdsp_->partRecord(part);
    if (!learning && (index == kPartEdit1 || index == kPartEdit2) && record.partType >= kFirstBankSampleType) {
        if (!sampleEditor_ && !stepEditor_) screen_->showSampleEditor();
        float e = 0;
        if (sliceEditor_) {
            const one_slice& slice = record.slices[curSlice_ & 15];
            // The length enters squared. With start 0.5 and len 0.5 the end is 0.4995 + 0.24975 +
            // 0.001 = 0.75025. With len 1 it is 1.4995, which the clamp below brings to 1.
            const float end = slice.start * 0.999f + slice.len * slice.len * 0.999f + 0.001f;
            e = index == kSliceStartKnob ? slice.start * 0.999f : end;
        } else if (record.editKnobsMode != 0) {
            const float p2 = qbdsp_->getParameter(partParamAddress(part, kPartEdit1));
            const float p3 = qbdsp_->getParameter(partParamAddress(part, kPartEdit2));
            e = index == kPartEdit1 ? p2 * 0.999f : p2 * 0.999f + p3 * p3 * 0.999f + 0.001f;
        }
        screen_->setSampleZoomCentre(std::clamp(e, 0.0f, 1.0f));
        screen_->updateSampleEditor();
    }
    const float value = qbdsp_->getParameter(address);
    if (stepEditor_) {
        if (row->kind == kFloat && padMode_ == kStepEditMode) {
            // The value goes into a step only while exactly one pad is held; with none or several
            // the edit just shows on the screen.
            int pressed = 0;
            for (const auto& pad : pads_) pressed += pad->pressed() ? 1 : 0;
            if (pressed == 1) {
                // The undo entry is added before the step is written, so it can hold the state
                // from before the edit.
                if (qbdsp_->undoMan) qbdsp_->undoMan->addUndoForAutomator(part);
                qbdsp_->writeParameterToStep(address, plainToNormalized(*row, value), editStep_);
            }
        }
        screen_->drawAutomationForParameter(int(address));
    }
    if (!learning) screen_->showMessage(parameterText(*row, value));
}

void SKMainLayer::tempoChanged() { screen_->showBPM(0); }

void SKMainLayer::stopRecording() {
    // Action 2 is the record button, so the flag is checked first to avoid starting a recording.
    if (qbdsp_->playMode & kRecording) transportButton(2);
}

}  // namespace tonvaro
