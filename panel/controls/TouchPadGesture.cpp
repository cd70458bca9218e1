/*
 * Turns finger touches on the XY pad into master effect moves, scale notes or arpeggios. The first
 * finger claims the pad and fixes the mode; its later moves and its lift are handled in that mode
 * even if the panel's mode changes meanwhile. Points are clamped to the pad, then mapped to 0..1
 * before they reach the engine or host. The latch outlives the touch, so the per-frame update,
 * which reads the panel's present mode, keeps the crosshair right when no finger is down.
 */
#include "panel/controls/TouchPadGesture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/NoteSources.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/render/QBARP.h"
#include "engine/store/UndoMan.h"
#include "panel/WidgetHost.h"
#include "panel/controls/ArpeggioDivider.h"
#include "panel/controls/RecordingUndo.h"
#include "panel/controls/TouchPadKeyboard.h"
#include "panel/controls/TouchPadVelocity.h"

namespace tonvaro {

namespace {

// What a finger on the pad holds in effect mode, for the host's Touch automation.
constexpr std::array<QBParam, 3> kMfxHeld{kMfxX, kMfxY, kMfxOn};
constexpr int kRecBlinkMask = 3, kRecBlinkMode = 1;
constexpr int32_t kNoteOffVelocity = 100;

// Both low bits are compared, so mode 3 matches neither this test nor arpeggioOnly, and is left to
// scaleArpeggio.
bool scaleOnly(int mode) { return (mode & 3) == TouchPadGesture::kScale; }
bool arpeggioOnly(int mode) { return (mode & 3) == TouchPadGesture::kArpeggiator; }
bool scaleArpeggio(int mode) { return (mode & 3) == (TouchPadGesture::kArpeggiator | TouchPadGesture::kScale); }

// Automation playback keeps off the effect while the finger plays it.
void bypassEffectAutomation(QBDSP& e, bool on) {
    for (QBParam address : kMfxHeld) e.bypassAutomationParameter(address, on);
}

}  // namespace

ScreenPoint TouchPadGesture::convertToXY(ScreenPoint p) const {
    // The pad's centre is its origin, hence the added half: on a pad 158 wide, x = -79 gives 0, 0
    // gives 0.5 and 39.5 gives 0.75.
    return {std::clamp(p.x / shape_.width + 0.5, 0.0, 1.0), std::clamp(p.y / shape_.height + 0.5, 0.0, 1.0)};
}

// The pad's rectangle, edges included, in its own space.
bool TouchPadGesture::inside(ScreenPoint p) const {
    return std::fabs(p.x) <= shape_.width / 2 && std::fabs(p.y) <= shape_.height / 2;
}

ScreenPoint TouchPadGesture::clampToPad(ScreenPoint p) const {
    // A finger that slides off the pad keeps playing at the nearest edge, since the inside test
    // applies at touch-down and not to moves.
    return {std::clamp(p.x, -shape_.width / 2, shape_.width / 2),
            std::clamp(p.y, -shape_.height / 2, shape_.height / 2)};
}

// --- Touch start ---

bool TouchPadGesture::touchBegan(WidgetHost* host, const PanelTouch& touch) {
    if (!inside(touch.point)) return false;
    const int m = host ? modeOf(host->tpadmode()) : 0;
    bool shift = host && host->shiftHeld();
    const bool firstFinger = !touched_;
    if (firstFinger) {
        touched_ = true;
        touchId_ = touch.id;
        // Moves and the lift read this copy, so what the touch started is ended by the matching
        // branch.
        touchMode_ = m;
    } else if (m & kArpeggiator) {
        shift = true;  // a second finger latches the arpeggio
    } else {
        return false;
    }
    surface_.showCrosshair(true);
    const ScreenPoint at = clampToPad(touch.point);
    const ScreenPoint xy = convertToXY(at);
    // A second finger leaves the crosshair under the first, whose moves alone are followed.
    if (firstFinger) surface_.placeCrosshair(at);
    QBDSP* e = host ? host->engine() : nullptr;
    if (!e) return true;
    if (m == kMasterEffect) {
        beginMasterEffect(*host, *e, xy);
    } else if (scaleOnly(m)) {
        beginScale(*e, xy);
    } else if (arpeggioOnly(m) || scaleArpeggio(m)) {
        // Set before the second finger returns, so that finger latches the running arpeggio
        // without restarting it. A new first finger without SHIFT clears an older latch here, and
        // its lift then stops the arpeggio.
        setLatch(*host, shift);
        if (!firstFinger) return true;
        if (arpeggioOnly(m))
            beginArpeggio(*e, xy);
        else
            beginScaleArpeggio(*e, xy);
    }
    return true;
}

void TouchPadGesture::beginMasterEffect(WidgetHost& host, QBDSP& e, ScreenPoint xy) {
    // With Hold on, the effect outlasts the lift, so the old state becomes an undo step before the
    // writes below replace it.
    if (!recording_ && e.getParameter(kMfxHold) != 0) {
        const std::array<QBParam, 4> held{kMfxHold, kMfxOn, kMfxX, kMfxY};
        e.undoMan->addUndoForParameters(held);
    }
    // Opened before the first value is sent; endInMode closes the same three addresses.
    for (QBParam address : kMfxHeld) host.parameterGesture(address, true);
    host.safeSetParameter(kMfxX, float(xy.x));
    host.safeSetParameter(kMfxY, float(xy.y));
    host.safeSetParameter(kMfxOn, 1);
    if (e.playMode == kRecordingWhilePlaying && e.recordingAutomation == 0 && !recording_)
        startRecording(host, e, xy);
    // Decided after startRecording has had its chance to set recording_. A recorded gesture takes
    // no bypass, and endInMode accordingly returns before lifting one.
    if (!recording_) bypassEffectAutomation(e, true);
}

// The gesture goes into the pattern's automation (the song's in song mode).
void TouchPadGesture::startRecording(WidgetHost& host, QBDSP& e, ScreenPoint xy) {
    // The undo step must come before the first recorded value, or it would already hold part of
    // the gesture.
    addUndoBeforeRecording(e, host, UndoMan::kPatternAutomationPart);
    e.beginRecordingParameter(kMfxX, float(xy.x));
    e.beginRecordingParameter(kMfxY, float(xy.y));
    e.beginRecordingParameter(kMfxOn, 1);
    e.recordingAutomation = 1;
    host.blinkRecButton(kRecBlinkMask, kRecBlinkMode);
    recording_ = true;
}

void TouchPadGesture::beginScale(QBDSP& e, ScreenPoint xy) {
    // A latched arpeggio would otherwise go on sounding beneath the scale note.
    removeLatch(&e);
    releaseNote(&e);
    playScaleNote(e, xy);
}

void TouchPadGesture::playScaleNote(QBDSP& e, ScreenPoint xy) {
    // The part is remembered because curPart may change while the finger is down, and the note-off
    // must reach the part that got the note-on.
    playingPart_ = e.curPart;
    playingNote_ = noteForTouchPosition(e, xy.x);
    e.safeMidiNoteOn(playingNote_, touchPadVelocity(e, playingPart_, xy.y), 0, false, playingPart_, kFromPanel);
}

void TouchPadGesture::setLatch(WidgetHost& host, bool latch) {
    arpLatch_ = latch;
    if (latch) host.showMessage("Arpeggiator Latch");
}

void TouchPadGesture::beginArpeggio(QBDSP& e, ScreenPoint xy) {
    QBARP& arp = *e.Arpeggiator;
    playingPart_ = e.curPart;
    arp.setPart(playingPart_);
    arp.setGateScale(float(xy.y));
    arp.setDivider(arpeggioDividerForX(xy.x));
    surface_.holdPadNotes(e, arp, playingPart_);
    arp.play();
}

void TouchPadGesture::beginScaleArpeggio(QBDSP& e, ScreenPoint xy) {
    QBARP& arp = *e.Arpeggiator;
    playingPart_ = e.curPart;
    arp.setPart(playingPart_);
    arp.setGateScale(float(xy.y));
    // X already selects the note in this mode, so the step length is fixed instead of following X
    // as in beginArpeggio.
    arp.setDivider(1);
    playingNote_ = noteForTouchPosition(e, xy.x);
    arp.replaceWithOneNoteAndCommit(playingNote_);
    arp.play();
}

// --- Touch move and end ---

bool TouchPadGesture::touchMoved(WidgetHost* host, const PanelTouch& touch) {
    if (!touched_ || touch.id != touchId_) return false;
    const ScreenPoint at = clampToPad(touch.point);
    surface_.placeCrosshair(at);
    if (QBDSP* e = host ? host->engine() : nullptr) moveInMode(*host, *e, convertToXY(at));
    return true;
}

void TouchPadGesture::moveInMode(WidgetHost& host, QBDSP& e, ScreenPoint xy) {
    const int m = touchMode_;
    if (m == kMasterEffect) {
        host.safeSetParameter(kMfxX, float(xy.x));
        host.safeSetParameter(kMfxY, float(xy.y));
        if (recording_) {
            e.registerParameterValue(kMfxX, float(xy.x));
            e.registerParameterValue(kMfxY, float(xy.y));
        }
    } else if (scaleOnly(m)) {
        // A glissando by scale steps: one note at a time.
        if (noteForTouchPosition(e, xy.x) == playingNote_) return;
        // Releasing clears the remembered part and playScaleNote reads curPart afresh, so a glide
        // moves to a newly selected part at its next note. Y sets the velocity at that moment too;
        // moving up or down within one note sends nothing.
        releaseNote(&e);
        playScaleNote(e, xy);
    } else if (arpeggioOnly(m)) {
        e.Arpeggiator->setGateScale(float(xy.y));
        e.Arpeggiator->setDivider(arpeggioDividerForX(xy.x));
    } else if (scaleArpeggio(m)) {
        e.Arpeggiator->setGateScale(float(xy.y));
        playingNote_ = noteForTouchPosition(e, xy.x);
        e.Arpeggiator->replaceWithOneNoteAndCommit(playingNote_);
    }
}

void TouchPadGesture::touchEnded(WidgetHost* host, const PanelTouch& touch) {
    if (touched_ && touch.id == touchId_) releaseTouch(host);
}

void TouchPadGesture::releaseTouch(WidgetHost* host) {
    if (!touched_) return;
    // Cleared first, so a repeated release returns at once.
    touched_ = false;
    QBDSP* e = host ? host->engine() : nullptr;
    if (!e) {
        surface_.showCrosshair(false);
        return;
    }
    endInMode(*host, *e);
    // Has to follow endInMode, which still reads recording_ to tell a recorded gesture from a
    // bypassed one.
    if (recording_) stopRecording(*host, *e);
}

void TouchPadGesture::endInMode(WidgetHost& host, QBDSP& e) {
    const int m = touchMode_;
    if (m == kMasterEffect) {
        // With Hold the effect keeps sounding at the last position.
        if (e.getParameter(kMfxHold) == 0) host.safeSetParameter(kMfxOn, 0);
        for (QBParam address : kMfxHeld) host.parameterGesture(address, false);
        // The crosshair is left to showFrame, which hides or moves it according to whether the
        // effect is on.
        if (recording_) return;
        bypassEffectAutomation(e, false);
        surface_.showCrosshair(false);
    } else if (scaleOnly(m)) {
        releaseNote(&e);
        surface_.showCrosshair(false);
    } else if (arpeggioOnly(m) || scaleArpeggio(m)) {
        if (arpLatch_) {
            // Kept for showFrame, which puts the crosshair back here while the latch lasts.
            latchXY_ = surface_.crosshairPosition();
            return;
        }
        e.Arpeggiator->stop();
        surface_.showCrosshair(false);
    } else if (shape_.liftWithoutModeHides) {
        surface_.showCrosshair(false);
    }
}

// Ends the gesture's recording; unlike the knob and the fader, the pad
// leaves the transport's recording pass running.
void TouchPadGesture::stopRecording(WidgetHost& host, QBDSP& e) {
    e.stopRecordingAllParameters();
    recording_ = false;
    host.stopRecButtonBlinking();
    if (e.playMode & kRecording) host.setRecButtonValue(3);
    // beginMasterEffect starts a recording when this is 0, so leaving it set would keep the next
    // gesture from being recorded.
    e.recordingAutomation = 0;
}

void TouchPadGesture::releaseNote(QBDSP* e) {
    // -1 means no part. The note is tested separately because beginArpeggio sets a part without
    // choosing a note.
    if (playingPart_ < 0) return;
    if (e && playingNote_ >= 0) e->safeMidiNoteOff(playingNote_, kNoteOffVelocity, 0, false, playingPart_, kFromPanel);
    playingNote_ = -1;
    playingPart_ = -1;
}

void TouchPadGesture::removeLatch(QBDSP* e) {
    if (!arpLatch_) return;
    // The flag drops even without an engine, so the crosshair does not stay at a latch that has
    // been given up.
    arpLatch_ = false;
    if (e && e->Arpeggiator) e->Arpeggiator->stop();
}

// --- Per frame ---

// Without a finger the MFX crosshair shows where the effect plays (held or
// automated positions); a latched arpeggio shows where it was let go.
void TouchPadGesture::showFrame(WidgetHost& host, QBDSP& e, bool effectOn) {
    const int m = modeOf(host.tpadmode());
    const bool latched = (m & kArpeggiator) != 0 && arpLatch_;
    if (!touched_) {
        if (m == kMasterEffect) {
            // The placement below undoes convertToXY: an X of 0.75 on a pad 158 wide lands 39.5
            // right of the centre.
            surface_.showCrosshair(effectOn);
            if (effectOn)
                surface_.placeCrosshair(clampToPad({(e.getParameter(kMfxX) - 0.5) * shape_.width,
                                                    (e.getParameter(kMfxY) - 0.5) * shape_.height}));
        } else if (!latched) {
            surface_.showCrosshair(false);
        }
    }
    // A finger on the pad keeps control of the position; the latch then just keeps the crosshair
    // visible.
    if (latched) {
        surface_.showCrosshair(true);
        if (!touched_) surface_.placeCrosshair(latchXY_);
    }
}

}  // namespace tonvaro
