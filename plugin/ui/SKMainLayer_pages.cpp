// The page switch, the panel's side of the screen's selection modes and the
// handlers of the edit page's own buttons (EDIT, SHIFT, WRITE while a MIDI
// learn is pending, the touch-pad modes).
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "panel/ModeButtonMenus.h"
#include "panel/SelectionModeRequest.h"
#include "panel/TouchPadModeBits.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTouchPad.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {
namespace {

constexpr int kMenuIdleFrames = 3600;
// Where the hidden page layers wait, off the panel.
constexpr double kOffPage = 900;

}  // namespace

void SKMainLayer::openPage(int page, bool /*animate: the switch is always immediate*/) {
    if (!qbdsp_ || qbdsp_->recordingAutomation != 0) return;
    for (auto& layer : pagelayer_) layer->removeAllActions();
    if (page == 1 && screenPage_ != 1) {
        if (multiout_ && toplogo_) toplogo_->setVisible(false);
        if (stepEditor_) screen_->hideEditor();
        if (sampleEditor_ || sliceEditor_) screen_->hideSampleEditor();
        pagelayer_[1]->setPosition({0, pagelayer_[1]->position().y});
        pagelayer_[1]->setHidden(false);
        pagelayer_[0]->setPosition({-kOffPage, pagelayer_[0]->position().y});
        pagelayer_[0]->setHidden(true);
        pagelayer_[2]->setPosition({-2 * kOffPage, pagelayer_[2]->position().y});
        pagelayer_[2]->setHidden(true);
        screenPage_ = 1;
        mixerButton_->setValue(1);
        refreshMixer();
    } else if (page == 0 && screenPage_ != 0) {
        if (multiout_ && toplogo_) toplogo_->setVisible(true);
        refreshAllControls();
        pagelayer_[0]->setPosition({0, pagelayer_[0]->position().y});
        pagelayer_[0]->setHidden(false);
        pagelayer_[1]->setPosition({kOffPage, pagelayer_[1]->position().y});
        pagelayer_[1]->setHidden(true);
        pagelayer_[2]->setPosition({-kOffPage, pagelayer_[2]->position().y});
        pagelayer_[2]->setHidden(true);
        screenPage_ = 0;
        mixerButton_->setValue(0);
        if (selectionMode_ == kMenus) screen_->enterSelectionMode(kMenus);
    }
}

void SKMainLayer::enterSelectionMode(int mode) {
    screen_->setMenuIdle(kMenuIdleFrames);
    if (mode != kMainDisplay) {
        if (stepEditor_) screen_->hideEditor();
        if (sampleEditor_ || sliceEditor_) screen_->hideSampleEditor();
        if (songEditor_) screen_->showSongEditor(false);
    }
    const SelectionModeChange change = resolveSelectionMode(selectionMode_, mode);
    if (change.pressEnter) {
        screen_->enterButton();
        return;
    }
    selectionMode_ = kMainDisplay;
    for (SKButton* b : {waveTypeButton_.get(), filterTypeButton_.get(), modTypeButton_.get(), ifxTypeButton_.get(),
                        enterButton_.get()}) {
        b->setBlinkMode(SKButton::kBlinkNone);
        b->setValue(0);
    }
    SKButton* lit = nullptr;
    switch (selectionModeButton(change.mode)) {
        case 1: lit = waveTypeButton_.get(); break;
        case 3: lit = filterTypeButton_.get(); break;
        case 4: lit = modTypeButton_.get(); break;
        case 5: lit = ifxTypeButton_.get(); break;
        case 6: lit = enterButton_.get(); break;
        default: break;
    }
    selectionMode_ = change.mode;
    if (lit) {
        lit->setValue(1);
        if (lit == enterButton_.get()) lit->blinkMask = 1;
        lit->setBlinkMode(SKButton::kBlinkSlow);
    }
    screen_->enterSelectionMode(selectionMode_);
}

void SKMainLayer::pressEdit() {
    if (qbdsp_->playMode & kRecording) transportButton(2);
    openPage(0, false);
    if (globals().SSongMode) {
        if (songEditor_) {
            screen_->showSongEditor(false);
        } else {
            screen_->showSongEditor(true);
            screen_->showMessage("Edit Song");
        }
        return;
    }
    const bool open = !stepEditor_;
    if (selectionMode_ != kMainDisplay) enterSelectionMode(kMainDisplay);
    if (open) {
        if (padMode_ != 2) setPadMode(2);
        screen_->showEditor();
    } else {
        screen_->hideEditor();
    }
    displayPadMode();
}

// WRITE: keeps a pending MIDI learn or saves the pattern; with SHIFT the
// pattern menu.
void SKMainLayer::pressWrite() {
    if (shiftHeld_ && !midiLearnControl_)
        writeMenu();
    else
        writeButton();
}

void SKMainLayer::pressShift() {
    if (shiftLock_) cancelShiftLock();
    setShiftHeld(true);
    screen_->setBarHighlight(true);
}

void SKMainLayer::releaseShift() {
    if (shiftLock_) return;
    setShiftHeld(false);
    shiftButton_->setBlinkMode(SKButton::kBlinkNone);
    screen_->setBarHighlight(false);
}

void SKMainLayer::lockShift() {
    shiftLock_ = true;
    setShiftHeld(true);
    screen_->showMessage("Shift Lock ON");
    shiftButton_->blinkMask = 1;
    shiftButton_->setBlinkMode(SKButton::kBlinkFast);
}

void SKMainLayer::followModeButtonMenu(const ModeButtonMenu& menu) {
    if (menu.close) enterSelectionMode(kMainDisplay);
    else if (menu.openParameter != 0) screen_->openMenuForParameter(menu.openParameter);
}

void SKMainLayer::pressKeysOrChords(int mode) {
    followModeButtonMenu(keysOrChordsMenu(padMode_, mode, selectionMode_ == kMenus));
    setPadMode(mode);
}

void SKMainLayer::pressTouchPadMode(int button) {
    if (touchPad_->touched()) return;
    const auto which = static_cast<TouchPadModeButton>(button);
    followModeButtonMenu(touchPadButtonMenu(tpadmode_, which, selectionMode_ == kMenus));
    tpadmode_ = touchPadModeAfter(tpadmode_, which);
    displayTpadMode();
}

}  // namespace tonvaro
