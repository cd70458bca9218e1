// Touch routing: every touch of the panel goes to the first control that
// claims it, layer by layer (buttons, knobs, the mixer or the screen, the
// pads, the touch pad); the claiming control then follows that finger.
#include <algorithm>
#include <cmath>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/settings/SettingsPage.h"
#include "app/ui/widgets/QBChannel.h"
#include "app/ui/widgets/QBFader.h"
#include "app/ui/widgets/QBTouchPad.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/RKPad.h"
#include "engine/store/UndoMan.h"
#include "panel/StepEntrySessions.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

namespace {

// A notched phone's home indicator: touches this close to the bottom centre
// are the system's.
constexpr double kHomeZoneTop = 17, kHomeZoneHalfWidth = 102, kHomeZoneCentre = 406;

// The claim is the true result of touchBegan. The search stops at the first control that claims,
// so later ones never hear of this touch, and the order of the container is the order of priority.
// Null entries are skipped.
template <typename Controls>
bool anyTakes(const Controls& controls, const sg::Touch& touch) {
    return std::any_of(controls.begin(), controls.end(), [&](const auto& c) { return c && c->touchBegan(touch); });
}

// Works like anyTakes for a finger already down: the first control whose touchMoved answers true
// ends the search.
template <typename Controls>
bool anyFollows(const Controls& controls, const sg::Touch& touch) {
    return std::any_of(controls.begin(), controls.end(), [&](const auto& c) { return c && c->touchMoved(touch); });
}

// No claim is looked for here: each control that exists is told that the touch ended, whether or
// not it took it.
template <typename Controls>
void endOnAll(const Controls& controls, const sg::Touch& touch) {
    for (const auto& c : controls)
        if (c) c->touchEnded(touch);
}

}  // namespace

// The mixer's strips, in part order, as the mixer page holds them.
std::vector<QBChannel*> PanelPages::mixerStrips() const {
    // The list is built anew on each call from borrowed pointers. The page layer owns the strips,
    // so the result should be used at once and not kept.
    std::vector<QBChannel*> strips;
    for (const auto& child : pageLayer_[kMixerPage]->children())
        if (auto* strip = dynamic_cast<QBChannel*>(child.get())) strips.push_back(strip);
    return strips;
}

bool PanelPages::inHomeIndicatorZone(const sg::Touch& touch) const {
    const DeviceClass& d = panel_->device();
    if (!d.isNotchedIPhone) return false;
    const sg::Point p = touch.locationIn(*panel_);
    // With no margin the zone spans x 304 to 508, below y 17. A margin of 88 at a uiScale of 2
    // moves the centre left by 44, to 362, and the zone to 260 to 464.
    return p.y < kHomeZoneTop && std::abs(p.x - (kHomeZoneCentre - panel_->iphxMargin() / d.uiScale)) <= kHomeZoneHalfWidth;
}

void PanelPages::touchBegan(const sg::Touch& touch) {
    if (!panel_) return;
    // While learn is armed, the touch is first assumed to be one that ends it. touchEnded acts on
    // this flag, and the knob and mixer branches below take it back.
    if (midiLearnArmed()) turnLearnOff_ = true;
    // Counted before anything can return, since touchEnded takes one off for each finger,
    // including those that the settings or the home zone swallowed.
    touchesHeld_ += 1;
    ignoreTouch_ = false;
    if (settingsTouchBegan(touch)) return;
    if (inHomeIndicatorZone(touch)) {
        ignoreTouch_ = true;
        return;
    }
    if (anyTakes(buttons_, touch)) {
        // The button has already had its touch when the lock is lifted, so it was pressed with
        // shift still locked. Touching the shift button itself leaves the lock alone.
        if (shiftLock_ && !shiftButton_->touched()) cancelShiftLock();
        return;
    }
    // Cleared before the knobs are asked, so that a knob claiming the touch returns with learn
    // still armed after the finger lifts. If none claims it, the flag is set again.
    turnLearnOff_ = false;
    if (anyTakes(knobs_, touch)) return;
    turnLearnOff_ = true;
    if (screenPage_ == kMixerPage) {
        turnLearnOff_ = false;
        if (anyTakes(faders_, touch) || anyTakes(mixerStrips(), touch)) return;
        turnLearnOff_ = true;
    } else if (screenPage_ == kEditPage && screen_ && screen_->touchBegan(touch)) {
        if (shiftLock_) cancelShiftLock();
        return;
    }
    // A pad that claims the touch returns before the lock is lifted, so shift lock lasts over
    // several pad hits.
    if (anyTakes(pads_, touch)) return;
    if (shiftLock_) cancelShiftLock();
    if (touchPad_) touchPad_->touchBegan(touch);
}

void PanelPages::touchMoved(const sg::Touch& touch) {
    // The moves of a touch in the home zone are dropped here. Otherwise the pad loop below could
    // press a pad as the finger slid up from the edge.
    if (!panel_ || ignoreTouch_) return;
    if (settingsTouchMoved(touch)) return;
    // The touch pad is asked last when a touch begins but ahead of the other panel controls when
    // it moves, so a finger it follows cannot press pads it passes over.
    if (touchPad_ && touchPad_->touchMoved(touch)) return;
    if (anyFollows(buttons_, touch) || anyFollows(knobs_, touch)) return;
    if (screenPage_ == kMixerPage) {
        if (anyFollows(faders_, touch) || anyFollows(mixerStrips(), touch)) return;
    } else if (screenPage_ == kEditPage && screen_ && screen_->touchMoved(touch)) {
        return;
    }
    // A finger sliding off a pad releases it; sliding onto one presses it.
    for (const auto& pad : pads_) {
        if (!pad) continue;
        pad->touchMoved(touch);
        if (pad->touchBegan(touch)) return;
    }
}

void PanelPages::touchEnded(const sg::Touch& touch) {
    if (!panel_) return;
    ignoreTouch_ = false;
    // The flag is false after a knob, fader or strip took the touch, which leaves learn waiting
    // for its MIDI message.
    if (midiLearnArmed() && turnLearnOff_) {
        turnLearnOff_ = false;
        cancelMidiLearn();
    }
    const int held = touchesHeld_;
    // The floor of zero matters after releaseTouches, which resets the count while fingers may
    // still be down; their later ends must not make it negative.
    touchesHeld_ = std::max(0, held - 1);
    // Every step toggled or erased during one gesture undoes as one step.
    if (held < 2) {
        endPadUndoSessions();
        // A throwaway zero fills the first session argument, so eraseUndoSession_ is the one
        // session of the panel handed over here.
        uint32_t noStepEntry = 0;
        closeStepEntrySessions(engine_.undoMan.get(), noStepEntry, eraseUndoSession_);
    }
    endOnAll(buttons_, touch);
    endOnAll(knobs_, touch);
    if (touchPad_) touchPad_->touchEnded(touch);
    settingsTouchEnded(touch);
    if (screenPage_ == kMixerPage) {
        endOnAll(faders_, touch);
        endOnAll(mixerStrips(), touch);
    } else if (screenPage_ == kEditPage && screen_) {
        screen_->touchEnded(touch);
    }
    endOnAll(pads_, touch);
}

// Drops all fingers at once without waiting for their touchEnded. Buttons and knobs are released
// only if pressed or dragged, while the touch pad, screen, settings page and pads are told
// regardless, whichever page is showing.
void PanelPages::releaseTouches() {
    touchesHeld_ = 0;
    ignoreTouch_ = false;
    for (const auto& button : buttons_)
        if (button->pressed()) button->releaseTouch();
    for (const auto& knob : knobs_)
        if (knob->drag) knob->releaseTouch();
    if (touchPad_) touchPad_->releaseTouch();
    if (screen_) screen_->releaseTouch();
    if (settingsPage_) settingsPage_->releaseTouches();
    for (const auto& pad : pads_)
        if (pad) pad->releaseTouch();
}

bool PanelPages::buttonHeld(PadButton button) const {
    // Points at the member instead of copying the shared_ptr. It stays null for a value without a
    // case, and that, like a button that was never built, reads as not held.
    const std::shared_ptr<RKButton>* held = nullptr;
    switch (button) {
        case PadButton::Mute: held = &muteButton_; break;
        case PadButton::Trigger: held = &triggerButton_; break;
        case PadButton::Seq: held = &seqButton_; break;
        case PadButton::Keys: held = &keyboButton_; break;
        case PadButton::Chords: held = &chordsButton_; break;
        case PadButton::Jump: held = &jumpButton_; break;
        case PadButton::Erase: held = &eraseButton_; break;
        case PadButton::Slice: held = &sliceButton_; break;
        case PadButton::PartLeft: held = &partLeftButton_; break;
        case PadButton::PartRight: held = &partRightButton_; break;
    }
    return held && *held && (*held)->touched();
}

}  // namespace tonvaro
