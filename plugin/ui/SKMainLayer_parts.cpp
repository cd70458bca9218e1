// The current part, the pad mode and what shows them: the part buttons and
// the settings select parts, the pad-mode buttons switch modes, and the pads,
// the touch-pad mode buttons and the oscillator knobs follow.
#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "panel/PadKeyNote.h"
#include "panel/PartLabels.h"
#include "panel/TouchPadModeBits.h"
#include "panel/UnitPanelSettings.h"
#include "plugin/ui/SKBar.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {
namespace {
constexpr QBParam kMfxHold = 1026;
}

void SKMainLayer::selectPart(int part) {
    if (!qbdsp_ || qbdsp_->recordingAutomation != 0) return;
    qbdsp_->curPart = part & 15;
    refreshAllControls();
    screen_->showPartNumber();
    screen_->schedulePartChange();
    displayPads();
}

void SKMainLayer::setPadMode(int mode) {
    if (!isPadMode(mode)) return;
    padMode_ = mode;
    displayPadMode();
    displayPads();
}

void SKMainLayer::displayPadMode() {
    for (SKButton* b : {muteButton_.get(), eraseButton_.get(), triggerButton_.get(), seqButton_.get(),
                        keyboardButton_.get(), chordsButton_.get(), sliceButton_.get(), jumpButton_.get()}) {
        if (b) b->setValue(b->tag == padMode_ ? 1 : 0);
    }
}

// Each pad wears its part's colour; the current part's pad is lit.
void SKMainLayer::displayPads() {
    for (int i = 0; i < 16; ++i) {
        SKPad& pad = *pads_[size_t(i)];
        pad.setPadColor(qbdsp_->partRecord(i).color);
        pad.setPadON(i == qbdsp_->curPart);
    }
}

void SKMainLayer::displayCursors() { barControl_->displayCursors(); }

void SKMainLayer::displayPadLabels() {
    const bool shown = globals().SPadLabels != 0;
    for (int i = 0; i < 16; ++i) {
        SKPad& pad = *pads_[size_t(i)];
        pad.setText(shortLabelForPart(*qbdsp_, i));
        if (shown) {
            pad.showLabel();
        } else {
            pad.hideLabel();
        }
    }
}

void SKMainLayer::displayKeyLabels() {
    for (const auto& pad : pads_) pad->setKeyLabel(std::nullopt);
}

void SKMainLayer::displayTpadMode() {
    touchButtons_[0]->setValue((tpadmode_ & kTouchPadArpeggiator) ? 1 : 0);
    touchButtons_[1]->setValue((tpadmode_ & kTouchPadScale) ? 1 : 0);
    touchButtons_[2]->setValue((tpadmode_ & kTouchPadMasterEffect) ? 1 : 0);
    touchButtons_[3]->setValue(qbdsp_->getParameter(kMfxHold) != 0 ? 1 : 0);
}

void SKMainLayer::updateEditLabels() { showCurrentSlice(); }

void SKMainLayer::showCurrentSlice() {
    for (SKKnob* knob : {edit1Knob_.get(), edit2Knob_.get(), pitchKnob_.get()}) {
        knob->setPlainValue(qbdsp_->getParameter(addressForCurrentPart(knob->parameter)));
    }
}


int SKMainLayer::keyNoteForPad(int index, bool) const { return tonvaro::keyNoteForPad(*qbdsp_, index); }

sg::Color SKMainLayer::editLinesColor() const { return editLines_ ? editLines_->color() : sg::Color::white(); }

void SKMainLayer::setEnterButtonValue(int value) { enterButton_->setValue(value); }
void SKMainLayer::blinkRecButton(int mask, int mode) {
    recButton_->blinkMask = mask;
    recButton_->setBlinkMode(mode);
}
void SKMainLayer::stopRecButtonBlinking() { recButton_->setBlinkMode(SKButton::kBlinkNone); }
void SKMainLayer::setRecButtonValue(int value) { recButton_->setValue(value); }

void SKMainLayer::previewNote(int step, int number) {
    one_part_param& part = qbdsp_->partRecord(qbdsp_->curPart);
    if (step < 0 || step >= kStepsPerPart || !part.notes[step].on) return;
    qbdsp_->triggerStep(part, step, 0, number, 0.0);
}

void SKMainLayer::loadDefaultNoteFrom(int step) {
    if (step >= 0 && step < kStepsPerPart) defaultNote_ = qbdsp_->partRecord(qbdsp_->curPart).notes[step];
}

void SKMainLayer::waitForRenderCycle() { tonvaro::waitForRenderCycle(*qbdsp_); }

}  // namespace tonvaro
