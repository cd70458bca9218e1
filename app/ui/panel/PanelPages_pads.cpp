// The 16 pads and the pad-mode buttons of the app's panel: touches go to the
// shared pad logic, which sees the panel through PadSide; the pads' faces,
// small lights, labels and the mode buttons are drawn from what the shared
// lights compute. What differs from the plug-in: a phone's pads play their
// own keyboard and chord entries, blinks follow the frame-rate tier, and the
// pad mode and touch-pad bits are the panel's stored state.
#include <string>
#include <utility>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/QBBar.h"
#include "app/ui/widgets/QBTouchPad.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/RKPad.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/store/UndoMan.h"
#include "panel/PadChords.h"
#include "panel/PadLights.h"
#include "panel/PadPress.h"
#include "panel/PadWidgets.h"
#include "panel/PartSelection.h"
#include "panel/UnitPanelSettings.h"
#include "panel/controls/BlinkPhase.h"

namespace tonvaro {

namespace {

constexpr int kNoMode = 4;  // choosing it only redraws

// Counts of frames are written for 60 a second.
PadView padView(const PanelPages& pages) {
    // The shift scales the app's own frame count down to that rate: with a shift of 1, frame 240
    // is passed on as 120, so a blink keeps its speed when frames come twice as fast.
    return {pages.stepEditor(), pages.frameCount() >> pages.frameCountShift()};
}

}  // namespace

// Nested in PanelPages so that it can reach the page's private members. It keeps no pad state of
// its own, just a reference to the pages, which must therefore outlive it. Questions about an
// absent screen, panel or touch pad get a neutral answer, and commands to them are dropped.
class PanelPages::PadSide : public PadPanel {
public:
    explicit PadSide(PanelPages& pages) : p_(pages) {}

    int padMode() const override { return p_.padMode(); }
    // The mode lives in the panel's state, so without a panel the write is lost and padMode() goes
    // on answering 1.
    void storePadMode(int mode) override {
        if (p_.panel_) p_.panel_->state().padMode = mode;
    }
    int jumpSyncMode() const override { return p_.jumpSyncMode_; }
    void setJumpSyncMode(int mode) override { p_.jumpSyncMode_ = mode; }
    int curSlice() const override { return p_.curSlice_; }
    void setCurSlice(int slice) override { p_.curSlice_ = slice; }
    int editStep() const override { return p_.editStep(); }
    void setEditStepMulti(int count) override { p_.setEditStepMulti(count); }
    bool sliceEditor() const override { return p_.sliceEditor(); }
    // Sets just the flag. sliceEditor() also wants the sample view open, so true here has no
    // effect until that view is shown.
    void setSliceEditor(bool open) override { p_.sliceEditor_ = open; }
    void setSeqUndoSession(uint32_t id) override { p_.seqUndoSession_ = id; }

    bool buttonHeld(PadButton button) const override { return p_.buttonHeld(button); }
    bool shiftHeld() const override { return p_.shiftHeld(); }
    int touchesHeld() const override { return p_.touchesHeld(); }
    bool touchPadTouched() const override { return p_.touchPad_ && p_.touchPad_->touched(); }
    bool arpeggioLatched() const override { return p_.touchPad_ && p_.touchPad_->arpLatch(); }
    int touchPadMode() const override { return p_.tpadmode(); }
    bool stepEditor() const override { return p_.stepEditor(); }
    bool sampleEditor() const override { return screen() && screen()->sampleEditorOpen(); }
    bool songEditor() const override { return screen() && screen()->songEditorOpen(); }
    int selectionMode() const override { return p_.selectionMode(); }

    void showMessage(const std::string& text) override { p_.showMessage(text); }
    void setStepCursor(int step) override { p_.setStepCursor(step); }
    void hideStepEditor() override { onScreen(&QBScreen::hideEditor); }
    void hideAutomation() override { onScreen(&QBScreen::hideAutomation); }
    void showSampleView() override { onScreen(&QBScreen::showSampleEditor); }
    void hideSampleView() override { onScreen(&QBScreen::hideSampleEditor); }
    void updateSampleView() override { onScreen(&QBScreen::updateSampleEditor); }
    void enterSelectionMode(int mode) override {
        if (p_.panel_) p_.panel_->enterSelectionMode(mode);
    }
    void schedulePartChange() override {
        if (QBScreen* s = screen()) s->schedulePartChange();
    }
    void showPartNumber() override { onScreen(&QBScreen::showPartNumber); }
    void changeSongMutes() override { onScreen(&QBScreen::changeSongMutes); }

    // Plays one step of the current part outside the sequence. A step that is switched off stays
    // silent.
    void previewNote(int step, int slot) override {
        QBDSP& e = p_.engine_;
        one_part_param& part = e.partRecord(e.curPart);
        // The range tests must stand before notes[step], since a step of -1 or kStepsPerPart would
        // read outside the array.
        if (step < 0 || step >= kStepsPerPart || !part.notes[step].on) return;
        e.triggerStep(part, step, 0, slot, 0.0);
    }

    void displayPads() override { p_.displayPads(); }
    void displayPadMode() override { p_.displayPadMode(); }
    void displayCursors() override { p_.displayCursors(); }
    void displayPadLabels() override { p_.displayPadLabels(); }
    void displayKeyLabels() override { p_.displayKeyLabels(); }
    void updateEditLabels() override { p_.updateEditLabels(); }
    void showCurrentSlice() override { p_.showCurrentSlice(); }
    void readControls() override { p_.readControls(); }
    // The mask wraps the index into 0 to 15, so 17 addresses pad 1.
    void setPadPressed(int pad, bool pressed) override { p_.pads_[size_t(pad & 15)]->setPressed(pressed); }
    void clearKeyLabels() override {
        for (const auto& pad : p_.pads_) pad->setKeyLabel(nullptr);
    }
    // Writes every pad, not just the chosen one, so the pad lit before goes dark in the same pass.
    // A part that matches no index leaves them all dark.
    void lightSelectedPad(int part) override {
        for (size_t i = 0; i < p_.pads_.size(); ++i) p_.pads_[i]->setBigON(int(i) == part);
    }

private:
    QBScreen* screen() const { return p_.screen_.get(); }
    // Runs a QBScreen method that takes no arguments, given as a member pointer, and does nothing
    // while there is no screen. This spares each forwarding method its own null test.
    void onScreen(void (QBScreen::*action)()) {
        if (QBScreen* s = screen()) (s->*action)();
    }
    PanelPages& p_;
};

// Builds the shared pad logic on first use. PadSide has to exist first, because PadPress is handed
// a reference to it. The layout is also decided at that moment: tabletPads() is read once here and
// a missing panel counts as a tablet, so the panel should be set before the first call.
PadPress& PanelPages::padPress() {
    if (!padPress_) {
        padSide_ = std::make_shared<PadSide>(*this);
        padPress_ = std::make_shared<PadPress>(engine_, *padSide_, PadLayout{tabletPads()});
    }
    return *padPress_;
}

// A phone's pads play their own keyboard and chord entries.
bool PanelPages::tabletPads() const { return !panel_ || panel_->device().isIPad; }

// The shared logic handles the touch first; the pad widgets then copy the notes and jump marks it
// left behind. In the reverse order they would show the state from before the touch.
void PanelPages::tapPadBegin(int pad, double x, double y) {
    padPress().tapPadBegin(pad, x, y);
    recordPadNotes();
}

void PanelPages::tapPadEnd(int pad) {
    padPress().tapPadEnd(pad);
    recordPadNotes();
}

// Copies what the shared logic holds for each pad into its widget. The whole row is copied, not
// just the pad that was touched, so the widgets agree with the logic after either end of a touch.
void PanelPages::recordPadNotes() {
    for (size_t i = 0; i < pads_.size(); ++i) {
        const PadState& state = padPress().pad(int(i));
        pads_[i]->playingNote = state.playingNote;
        pads_[i]->playingPart = state.playingPart;
        pads_[i]->setJumping(state.jumping);
    }
}

// An id of 0 means that no session is open. The exchange clears the stored id before the session
// is ended, so a second call finds 0 and does nothing.
void PanelPages::endPadUndoSessions() {
    const uint32_t id = std::exchange(seqUndoSession_, 0);
    if (id != 0 && engine_.undoMan) engine_.undoMan->endSession(id);
}

// Any other number is ignored, so a caller cannot store a mode the pads do not know.
void PanelPages::setPadMode(int mode) {
    if (isPadMode(mode) || mode == kNoMode) padPress().setPadMode(mode);
}

// The namespace is needed: inside this class a plain selectPart would find the member of that
// name, which leads straight back here.
void PanelPages::selectPartWithPads(int part) { tonvaro::selectPart(padPress(), part); }

// --- The panel's pad state ---------------------------------------------------

int PanelPages::padMode() const { return panel_ ? panel_->state().padMode : 1; }

// The slice editor lives in the screen's sample view and closes with it.
bool PanelPages::sliceEditor() const { return sliceEditor_ && screen_ && screen_->sampleEditorOpen(); }

int PanelPages::curSlice() const { return curSlice_; }

int PanelPages::editStep() const { return screen_ ? screen_->editStep() : 0; }

void PanelPages::setEditStepMulti(int count) {
    if (screen_) screen_->setEditStepMulti(count);
}

// Wraps like setPadPressed: index 16 gives pad 0 again. The caller shares ownership of the widget.
std::shared_ptr<RKPad> PanelPages::pad(int index) const { return pads_[size_t(index & 15)]; }

// Asks tabletPads() afresh on each call, unlike the layout that padPress() fixes when it is built.
int PanelPages::noteForPad(int index) const { return tonvaro::noteForPad(engine_, index, tabletPads()); }

int PanelPages::tpadmode() const { return panel_ ? panel_->state().tpadmode : 0; }

// Stores the bits without redrawing; callers follow it with displayTpadMode(), as
// pressTouchPadMode does.
void PanelPages::setTpadmode(int bits) {
    if (panel_) panel_->state().tpadmode = bits;
}

// --- Redraws -------------------------------------------------------------


void PanelPages::displayCursorsAndPads() {
    if (screen_) screen_->update();
    displayCursors();
    displayPads();
}

void PanelPages::displayPadMode() {
    // The first button stands for all eight: while it is missing, the row is taken as not yet
    // built.
    if (!muteButton_) return;
    const std::array<ButtonLight, 8> lights = modeButtonLights(padPress(), padView(*this));
    // Lights and buttons are paired by index alone, so this order must stay the one in which
    // modeButtonLights returns its results.
    const std::array<RKButton*, 8> buttons{muteButton_.get(),  triggerButton_.get(), seqButton_.get(),
                                           keyboButton_.get(), chordsButton_.get(),  jumpButton_.get(),
                                           eraseButton_.get(), sliceButton_.get()};
    for (size_t b = 0; b < buttons.size(); ++b) {
        // Blinking is stopped first, so a button whose new light is steady does not keep an
        // earlier blink. For one that blinks, the mask is set before the mode starts it again.
        buttons[b]->setBlinkMode(blinkphase::kOff);
        buttons[b]->setValue(lights[b].value);
        if (lights[b].blinkMode == blinkphase::kOff) continue;
        buttons[b]->setBlinkMask(lights[b].blinkMask);
        buttons[b]->setBlinkMode(lights[b].blinkMode);
    }
}

void PanelPages::displayPads() {
    // Redraws may be asked for before the pads exist; the first pad is tested on behalf of the
    // others.
    if (!pads_[0]) return;
    showPadFaces(pads_, padFaces(padPress(), padView(*this)));
}

void PanelPages::displayCursors() {
    if (!pads_[0]) return;
    showPadCursors(pads_, padCursors(padPress(), padView(*this)));
    // The bar control draws cursors of its own and is brought along here so that both move
    // together.
    if (barControl_) barControl_->displayCursors();
}

void PanelPages::displayPadLabels() {
    if (!pads_[0]) return;
    showPadLabels(pads_, padLabels(padPress()));
}

void PanelPages::displayKeyLabels() {
    if (!pads_[0]) return;
    const auto labels = keyLabels(padPress());
    // No result means there is nothing to redraw, and the pads keep the labels they have.
    if (!labels) return;
    for (size_t i = 0; i < pads_.size(); ++i) pads_[i]->setKeyLabel(&(*labels)[i]);
}

void PanelPages::displayTpadMode() {
    // The hold light comes from the engine's parameter, while the others come from the panel's
    // stored bits, so a change to either needs this redraw.
    if (!touchButtons_[0]) return;
    showTouchPadModes(touchButtons_, tpadmode(), engine_.getParameter(kMfxHold) != 0);
}

// The slice editor shows the current slice on the oscillator knobs; closed,
// the knobs show the part's own oscillator parameters again.
void PanelPages::showCurrentSlice() {
    if (!pitchKnob_) return;
    const int32_t part = engine_.curPart;
    if (sliceEditor()) {
        showSliceOnKnobs(engine_.partRecord(part), curSlice_, *pitchKnob_, *edit1Knob_, *edit2Knob_,
                         screen_->toptitle());
        return;
    }
    // Reached with the slice editor closed, which matters: updateControlWithParameter leaves the
    // slice knobs alone while it is open.
    for (int32_t index : {2, 3, 4}) updateControlWithParameter(partParamAddress(part, index));
    // The sample view can stay open after the slice editor has closed, so its title is put back in
    // place of the slice's.
    if (screen_ && screen_->sampleEditorOpen()) screen_->toptitle().setText("Sample View");
}

}  // namespace tonvaro
