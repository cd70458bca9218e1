// The current part and what shows it: the pads, the part buttons and the
// settings select parts, and the touch-pad mode buttons and the oscillator
// knobs' captions and values follow.
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "panel/PadKeyNote.h"
#include "panel/PadWidgets.h"
#include "panel/PartSelection.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {

void SKMainLayer::selectPart(int part) {
    if (qbdsp_) tonvaro::selectPart(padPress(), part);
}

void SKMainLayer::displayTpadMode() {
    showTouchPadModes(touchButtons_, tpadmode_, qbdsp_->getParameter(kMfxHold) != 0);
}

void SKMainLayer::updateEditLabels() {
    const std::optional<EditKnobLabels> labels = editKnobLabels(*qbdsp_, sliceEditor_);
    if (!labels) return;  // a factory sound's edit-knob setting keeps the captions
    const std::array<SKKnob*, 3> knobs{pitchKnob_.get(), edit1Knob_.get(), edit2Knob_.get()};
    for (size_t k = 0; k < knobs.size(); ++k) {
        knobs[k]->setText(labels->names[k]);
        const KnobTint& tint = labels->tints[k];
        knobs[k]->setColor(sg::Color{tint.r, tint.g, tint.b, 1});
    }
}

// The slice editor shows the current slice on the oscillator knobs; closed,
// the knobs show the part's own oscillator parameters again.
void SKMainLayer::showCurrentSlice() {
    const int32_t part = qbdsp_->curPart;
    if (sliceEditor_) {
        showSliceOnKnobs(qbdsp_->partRecord(part), curSlice_, *pitchKnob_, *edit1Knob_, *edit2Knob_,
                         screen_->toptitle());
        return;
    }
    for (int32_t index : {2, 3, 4}) updateControlWithParameter(partParamAddress(part, index));
    if (sampleEditor_) screen_->toptitle().setText("Sample View");
}

int SKMainLayer::noteForPad(int index) const { return tonvaro::keyNoteForPad(*qbdsp_, index); }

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

void SKMainLayer::waitForRenderCycle() { tonvaro::waitForRenderCycle(*qbdsp_); }

}  // namespace tonvaro
