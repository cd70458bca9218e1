// The 16 pads and the pad-mode buttons: touches go to the shared pad logic,
// which reads and changes this panel through its PadPanel side; the pads'
// faces, small lights, labels and the mode buttons are drawn from what the
// shared lights compute.
#include "engine/core/QBDSP.h"
#include "panel/PadWidgets.h"
#include "panel/UnitPanelSettings.h"
#include "plugin/ui/SKBar.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTouchPad.h"

namespace tonvaro {

namespace {
constexpr int kNoMode = 4;  // choosing it only redraws
}

PadPress& SKMainLayer::padPress() {
    if (!padPress_ || &padPress_->engine() != qbdsp_) padPress_ = std::make_unique<PadPress>(*qbdsp_, *this);
    return *padPress_;
}

void SKMainLayer::connectPad(SKPad& pad) {
    pad.handlerDown = [this](SKPad& p, double x, double y) { tapPadBegin(p.tag(), x, y); };
    pad.handlerUp = [this](SKPad& p) { tapPadEnd(p.tag()); };
}

void SKMainLayer::tapPadBegin(int pad, double x, double y) {
    if (!qbdsp_) return;
    padPress().tapPadBegin(pad, x, y);
    recordPadNotes();
}

void SKMainLayer::tapPadEnd(int pad) {
    if (!qbdsp_) return;
    padPress().tapPadEnd(pad);
    recordPadNotes();
}

// The pads keep what they play for the touch pad, whose arpeggio takes a
// held chord pad's notes; a touch may also have released other pads.
void SKMainLayer::recordPadNotes() {
    for (size_t i = 0; i < pads_.size(); ++i) {
        const PadState& state = padPress().pad(int(i));
        pads_[i]->playingNote = state.playingNote;
        pads_[i]->playingPart = state.playingPart;
        pads_[i]->jumping = state.jumping;
    }
}

void SKMainLayer::setPadMode(int mode) {
    if (qbdsp_ && (isPadMode(mode) || mode == kNoMode)) padPress().setPadMode(mode);
}

void SKMainLayer::loadDefaultNoteFrom(int step) {
    if (!qbdsp_) return;
    const one_note* note = step >= 0 && step < kStepsPerPart ? &qbdsp_->partRecord(qbdsp_->curPart).notes[step] : nullptr;
    padPress().loadDefaultNoteFrom(note);
}

// --- Redraws -------------------------------------------------------------

PadView SKMainLayer::padView() const { return {stepEditor_, frameCount_}; }

void SKMainLayer::displayPadMode() {
    if (!qbdsp_) return;
    const std::array<ButtonLight, 8> lights = modeButtonLights(padPress(), padView());
    const std::array<SKButton*, 8> buttons{muteButton_.get(),  triggerButton_.get(), seqButton_.get(),
                                           keyboardButton_.get(), chordsButton_.get(), jumpButton_.get(),
                                           eraseButton_.get(), sliceButton_.get()};
    for (size_t b = 0; b < buttons.size(); ++b) {
        SKButton* button = buttons[b];
        if (!button) continue;
        button->setBlinkMode(SKButton::kBlinkNone);
        button->setValue(lights[b].value);
        if (lights[b].blinkMode == SKButton::kBlinkNone) continue;
        button->blinkMask = lights[b].blinkMask;
        button->setBlinkMode(lights[b].blinkMode);
    }
}

void SKMainLayer::displayPads() {
    if (!qbdsp_) return;
    showPadFaces(pads_, padFaces(padPress(), padView()));
}

void SKMainLayer::displayCursors() {
    if (!qbdsp_) return;
    showPadCursors(pads_, padCursors(padPress(), padView()));
    barControl_->displayCursors();
}

void SKMainLayer::displayPadLabels() {
    if (!qbdsp_) return;
    showPadLabels(pads_, padLabels(padPress()));
}

void SKMainLayer::displayKeyLabels() {
    if (!qbdsp_) return;
    const auto labels = keyLabels(padPress());
    if (!labels) return;
    for (size_t i = 0; i < pads_.size(); ++i) pads_[i]->setKeyLabel((*labels)[i]);
}

void SKMainLayer::clearKeyLabels() {
    for (const auto& pad : pads_) pad->setKeyLabel(std::nullopt);
}

void SKMainLayer::setPadPressed(int pad, bool pressed) { pads_[size_t(pad & 15)]->setPressed(pressed); }

void SKMainLayer::lightSelectedPad(int part) {
    for (size_t i = 0; i < pads_.size(); ++i) pads_[i]->setBigON(int(i) == part);
}

// --- What the pads ask of the panel ----------------------------------------

bool SKMainLayer::buttonHeld(PadButton button) const {
    const SKButton* held = nullptr;
    switch (button) {
        case PadButton::Mute: held = muteButton_.get(); break;
        case PadButton::Trigger: held = triggerButton_.get(); break;
        case PadButton::Seq: held = seqButton_.get(); break;
        case PadButton::Keys: held = keyboardButton_.get(); break;
        case PadButton::Chords: held = chordsButton_.get(); break;
        case PadButton::Jump: held = jumpButton_.get(); break;
        case PadButton::Erase: held = eraseButton_.get(); break;
        case PadButton::Slice: held = sliceButton_.get(); break;
        case PadButton::PartLeft: held = partLeftButton_.get(); break;
        case PadButton::PartRight: held = partRightButton_.get(); break;
    }
    return held && held->pressed();
}

bool SKMainLayer::touchPadTouched() const { return touchPad_ && touchPad_->touched(); }
bool SKMainLayer::arpeggioLatched() const { return touchPad_ && touchPad_->arpLatch(); }

void SKMainLayer::showMessage(const std::string& text) {
    if (screen_) screen_->showMessage(text);
}
void SKMainLayer::setStepCursor(int step) { screen_->setStepCursor(step); }
void SKMainLayer::hideStepEditor() { screen_->hideEditor(); }
void SKMainLayer::hideAutomation() { screen_->hideAutomation(); }
void SKMainLayer::showSampleView() { screen_->showSampleEditor(); }
void SKMainLayer::hideSampleView() { screen_->hideSampleEditor(); }
void SKMainLayer::updateSampleView() { screen_->updateSampleEditor(); }
void SKMainLayer::setSampleViewCentre(double centre) { screen_->setSampleZoomCentre(float(centre)); }
void SKMainLayer::schedulePartChange() { screen_->schedulePartChange(); }
void SKMainLayer::showPartNumber() { screen_->showPartNumber(); }
void SKMainLayer::changeSongMutes() { screen_->changeSongMutes(); }
void SKMainLayer::resetPeakIndicator() { partMeter_.resetPeak(); }

}  // namespace tonvaro
