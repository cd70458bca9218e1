// Navigation on the panel: the menu column (ENTER, EXIT, UP, DOWN), the
// page switch, the current part, SHIFT and its lock, EDIT, the buttons that
// open the screen's lists and menus, and the touch-pad modes.
#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/QBTouchPad.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "engine/core/PlayMode.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SampleCache.h"
#include "engine/store/UndoMan.h"
#include "panel/LearnedPanelFunction.h"
#include "panel/ModeButtonMenus.h"
#include "panel/PartSelection.h"
#include "panel/SelectionModeRequest.h"
#include "panel/TouchPadModeBits.h"
#include "panel/controls/BlinkPhase.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

namespace {

// Cached sample data unused this long is freed when EXIT is pressed.
constexpr double kSampleCacheIdleSeconds = 300;

sg::Color tint(const KnobTint& t) { return sg::Color{t.r, t.g, t.b, 1}; }

}  // namespace

void PanelPages::enterButton() {
    if (shiftHeld() || !screen_) return;
    const int mode = selectionMode();
    if (mode == kWaveSelector) {
        screen_->enterButton();
    } else if ((mode == kPatternSelector && engine_.globals.SSongMode != 0) || !stepEditor()) {
        panel_->enterSelectionMode(kMenus);
    } else if (screen_->editCursor() != 0) {
        screen_->downButton();
    } else {
        if (engine_.undoMan) engine_.undoMan->separate();
        screen_->setEditCursor(1);
        enterButton_->setValue(1);
    }
}

void PanelPages::exitButton() {
    if (!screen_) return;
    if (selectionMode() != 0) {
        screen_->exitButton();
        lightSelectionMode(selectionMode());
    } else if (engine_.goToPattern != engine_.patternNumber) {
        cancelPendingPattern();
        return;
    }
    if (screen_->sampleEditorOpen() || sliceEditor()) {
        screen_->hideSampleEditor();
        showCurrentSlice();
        updateEditLabels();
        displayPadMode();
    } else if (stepEditor()) {
        if (screen_->editCursor() != 0) {
            screen_->setEditCursor(0);
            enterButton_->setValue(0);
        } else {
            screen_->hideEditor();
        }
    }
    if (engine_.sampleCache) engine_.sampleCache->freeCacheOlderThan(hosttime::absoluteTime() - kSampleCacheIdleSeconds);
}

// A pattern switch still waiting for its bar is called off; when it was to
// cross between a pattern and a song position, song mode goes back too.
void PanelPages::cancelPendingPattern() {
    const int32_t from = engine_.patternNumber, to = engine_.goToPattern;
    if (from >= 0 && to >= 0 && ((from ^ to) & patterncodes::kSongPositionBit) != 0) {
        engine_.globals.SSongMode = engine_.globals.SSongMode ? 0 : 1;
        enterSongMode();
    }
    engine_.goToPattern = from;
    panel_->showPresetName();
}

void PanelPages::upButton() {
    if (screen_) screen_->upButton();
}

void PanelPages::downButton() {
    if (screen_) screen_->downButton();
}

void PanelPages::openPage(int page) {
    if (!panel_ || engine_.recordingAutomation != 0) return;
    if (page == kMixerPage && screenPage_ != kMixerPage) {
        if (stepEditor()) screen_->hideEditor();
        if (screen_->sampleEditorOpen() || sliceEditor()) screen_->hideSampleEditor();
        showPage(kMixerPage);
        refreshMixer();
    } else if (page == kEditPage && screenPage_ != kEditPage) {
        readControls();
        displayTpadMode();
        updateEditLabels();
        displayKeyLabels();
        showPage(kEditPage);
        if (selectionMode() == kMenus) screen_->enterSelectionMode(kMenus);
    }
}

void PanelPages::showPage(int page) {
    pageLayer_[kEditPage]->setHidden(page != kEditPage);
    pageLayer_[kMixerPage]->setHidden(page != kMixerPage);
    screenPage_ = page;
    panel_->state().screenPage = page;
    mixerButton_->setValue(page == kMixerPage ? 1 : 0);
}

void PanelPages::selectPart(int part) { selectPartWithPads(part); }

void PanelPages::pressPart(int direction) {
    if (touchesHeld_ <= 1) panel_->selectPart((engine_.curPart + direction + 16) % 16);
}

void PanelPages::updateEditLabels() {
    const auto labels = editKnobLabels(engine_, sliceEditor());
    if (!labels || !pitchKnob_) return;
    RKKnob* knobs[] = {pitchKnob_.get(), edit1Knob_.get(), edit2Knob_.get()};
    for (size_t k = 0; k < 3; ++k) {
        knobs[k]->setText(labels->names[k]);
        knobs[k]->label().setColor(tint(labels->tints[k]));
    }
}

// The WAVE, TYPE and ENTER buttons blink while the list or menu they open
// is shown.
void PanelPages::lightSelectionMode(int mode) {
    RKButton* lights[] = {waveTypeButton_.get(), filterTypeButton_.get(), modTypeButton_.get(),
                          ifxTypeButton_.get(), enterButton_.get()};
    if (!lights[0]) return;
    for (RKButton* b : lights) {
        b->setBlinkMode(blinkphase::kOff);
        b->setValue(0);
    }
    RKButton* lit = nullptr;
    switch (selectionModeButton(mode)) {
        case 1: lit = waveTypeButton_.get(); break;
        case 3: lit = filterTypeButton_.get(); break;
        case 4: lit = modTypeButton_.get(); break;
        case 5: lit = ifxTypeButton_.get(); break;
        case 6: lit = enterButton_.get(); break;
        default: return;
    }
    lit->setValue(1);
    lit->setBlinkMask(1);
    lit->setBlinkMode(blinkphase::kSlow);
}

// WAVE: the sound list, or the part-preset list for a part made from a
// preset; a second press closes the sound list.
void PanelPages::pressWave() {
    if (selectionMode() == kWaveSelector) panel_->enterSelectionMode(kMainDisplay);
    else panel_->enterSelectionMode(engine_.partRecord(engine_.curPart).presetID != 0 ? kPresetSelector : kWaveSelector);
}

// KEYS and CHORDS: the first press chooses the pad mode, the second opens the
// menu of the pattern's key (or chord set), the third closes it.
void PanelPages::pressKeysOrChords(int mode) {
    followModeButtonMenu(keysOrChordsMenu(padMode(), mode, selectionMode() == kMenus));
    setPadMode(mode);
}

void PanelPages::followModeButtonMenu(const ModeButtonMenu& menu) {
    if (menu.close) panel_->enterSelectionMode(kMainDisplay);
    else if (menu.openParameter != 0 && screen_) screen_->openMenuForParameter(menu.openParameter);
}

void PanelPages::pressTouchPadMode(int button) {
    if (touchPad_ && touchPad_->touched()) return;
    const auto which = static_cast<TouchPadModeButton>(button);
    followModeButtonMenu(touchPadButtonMenu(tpadmode(), which, selectionMode() == kMenus));
    setTpadmode(touchPadModeAfter(tpadmode(), which));
    displayTpadMode();
}

// EDIT: the song editor in song mode, else the step editor (in SEQ mode).
void PanelPages::pressEdit() {
    if (engine_.playMode & kRecording) transportButton(2);
    openPage(kEditPage);
    if (engine_.globals.SSongMode != 0) {
        const bool open = !screen_->songEditorOpen();
        screen_->showSongEditor(open);
        if (open) showMessage("Edit Song");
        return;
    }
    const bool open = !stepEditor();
    if (selectionMode() != 0) panel_->enterSelectionMode(kMainDisplay);
    if (open) {
        if (padMode() != 2) setPadMode(2);
        screen_->showEditor();
    } else {
        screen_->hideEditor();
    }
    displayPadMode();
}

void PanelPages::pressShift() {
    if (shiftLock_) cancelShiftLock();
    setShift(true);
}

void PanelPages::releaseShift() {
    if (shiftLock_) return;
    setShift(false);
    shiftButton_->setBlinkMode(blinkphase::kOff);
}

// A swipe across SHIFT keeps it held until the next button, screen or
// touch-pad touch.
void PanelPages::lockShift() {
    shiftLock_ = true;
    setShift(true);
    showMessage("Shift Lock ON");
    shiftButton_->setBlinkMask(1);
    shiftButton_->setBlinkMode(blinkphase::kFast);
}

void PanelPages::cancelShiftLock() {
    shiftLock_ = false;
    setShift(false);
    if (!shiftButton_) return;
    shiftButton_->setBlinkMode(blinkphase::kOff);
    shiftButton_->setValue(0);
}

// SHIFT held: the panel's state, the screen's fine data-knob steps and its
// bar highlight.
void PanelPages::setShift(bool held) {
    panel_->setShiftHeld(held);
    if (!screen_) return;
    screen_->setShiftHeld(held);
    screen_->setBarHighlight(held);
}

// The data knob drives the screen, except that a MIDI encoder's turns are
// dropped while nothing on screen takes them.
void PanelPages::turnDataKnob(int detents) {
    if (!screen_) return;
    if (dataKnobTurnDropped(screen_->limitMenus, selectionMode(), stepEditor(), screen_->songEditorOpen())) return;
    screen_->dataKnobValueChanged(detents);
}

void PanelPages::changeTapOrLoop() {
    if (!tapButton_) return;
    tapButton_->setValue(0);
    engine_.LoopStart = 0;
    engine_.LoopEnd = 0;
    const bool loop = engine_.globals.STapOrLoop == 1;
    tapButton_->setText(loop ? "" : "TAP");
    loopButtonIcon_->setHidden(!loop);
}

}  // namespace tonvaro
