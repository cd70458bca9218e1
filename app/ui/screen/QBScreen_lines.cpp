#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/TAVCell.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/QBDSP.h"
#include "panel/PartLabels.h"
#include "panel/ScreenMeters.h"
#include "panel/SelectionRows.h"

// The screen's lines, the message box and the per-frame update.
namespace tonvaro {

namespace {

// Scales a line down to `room` points when its text is wider.
void fitLine(sg::Label& label, double room) {
    label.setXScale(1);
    const double width = label.textSize().width;
    if (width > room) label.setXScale(room / width);
}

}  // namespace

void QBScreen::setPatternLabel(const std::string& text) {
    patternlabel_->setText(text);
    fitLine(*patternlabel_, w_ - 10);
    frame_ = 0;  // a blink starts in its visible phase
}

void QBScreen::setSongLabel(const std::string& text) {
    songlabel_->setText(text);
    fitLine(*songlabel_, w_ - 10);
}

void QBScreen::showBPM(float tempo) {
    if (selectionMode_ != 0 || !editor_->isHidden()) return;
    const double shown = tempo != 0 ? double(tempo) : double(engine().currentTempo);
    toptitle_->setText(bpmText(shown, engine().globals.STempoLock != 0));
}

void QBScreen::showMFX() {
    mfxlabel_->setText(effectsLineText(engine()));
    fitLine(*mfxlabel_, 200);
}

void QBScreen::showMessage(const std::string& text) {
    msgNode_->removeAllActions();
    msgLabel_->setText(text);
    if (text.empty() || !smpEditor_->isHidden()) {
        msgNode_->setHidden(true);
        msgcount_ = 0;
        return;
    }
    msgcount_ = kMessageFrames;
    msgNode_->setAlpha(1);
    msgNode_->setHidden(false);
    if (!editor_->isHidden()) {
        msgNode_->setPosition({0, 0.277 * h_});
    } else if (selectionMode_ != 0) {
        // Over a list the message is in the way: centred and half as long.
        msgNode_->setPosition({0, 0});
        msgcount_ /= 2;
    } else {
        const bool bars = engine().globals.SAnimation == 2 || engine().globals.SAnimation == 3;
        // In song mode the song's name stands where the box would: the box
        // goes below it.
        const double y = engine().globals.SSongMode != 0 ? 0.03 * h_ : 0.13 * h_;
        msgNode_->setPosition({0, y - (bars ? 6 : 0)});
    }
}

void QBScreen::update() {
    QBDSP& dsp = engine();
    for (TAVTable* table : {itemTable_.get(), folderTable_.get(), singleTable_.get(), valueTable_.get()})
        if (table) table->update();
    patternProgress_->setXScale(patternProgress(dsp));
    drawOscillogram();
    drawMixerAnimation();
    if (sampleEditorOpen_ && wtview_) updateSampleEditor();
    if (tableRefreshNeeded_ != 0) {
        const bool due = tableRefreshNeeded_ <= 1;
        tableRefreshNeeded_ = due ? 0 : tableRefreshNeeded_ - 1;
        if (due && selectionMode_ != 0) enterSelectionMode(selectionMode_);
    }
    // A chosen pattern that waits for its switch blinks, here and in the
    // pattern browser's row.
    const bool hidden = patternLabelHidden(frame_ >> panel_->frameCountShift(), dsp.patternNumber, dsp.goToPattern);
    patternlabel_->setHidden(hidden);
    if (selectionMode_ == kPatternMode)
        if (TAVCell* cell = itemTable_->selectedCell()) cell->label().setHidden(hidden);
    updateEditorCursors();
    ++frame_;
    ++blinkFrames_;
    updateCPUMeter();
    const int polyphony = std::max(int(dsp.kPOLYPHONY), 1);
    polyMeter_->setXScale(std::min(double(dsp.voicesBusy()) / polyphony, 1.0));
    if (!msgNode_->isHidden() && msgNode_->alpha() == 1 && msgcount_ >= 1) {
        if (--msgcount_ == 0) msgNode_->setHidden(true);
    }
}

}  // namespace tonvaro
