/*
 * Turns a finger on the pad into effect values, scale notes or an arpeggio. touchBegan() stores
 * the first finger's hash and the mode in force; moves and the lift are matched against that hash
 * and handled in that stored mode, so changing the panel's mode in mid-touch still ends what was
 * begun. Positions are clamped to the pad, converted to X and Y from 0 to 1 and passed to the
 * branch for the mode. playingNote_ and playingPart_ remember what was started, and recording_ and
 * arpLatch_ decide how much the lift undoes.
 */
#include <algorithm>
#include <array>

#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/ScreenServices.h"
#include "engine/render/QBARP.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKTouchPad.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/TAVTouch.h"
#include "panel/controls/PadArpeggioNotes.h"
#include "panel/controls/RecordingUndo.h"
#include "panel/controls/TouchPadKeyboard.h"
#include "panel/controls/TouchPadVelocity.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

namespace {

// What a finger on the pad holds in effect mode, for the host's Touch automation.
constexpr std::array<QBParam, 3> kMfxHeld{kMfxX, kMfxY, kMfxOn};
constexpr int32_t kPlayingAndRecording = 5;
// The playing-and-recording value 5 contains this bit. Starting a recording asks for the whole
// value, stopping one looks at the bit alone.
constexpr int32_t kRecordingBit = 4;
constexpr int kRecBlinkMask = 3, kRecBlinkMode = 1;
constexpr int32_t kNoteOffVelocity = 100;
constexpr int32_t kFromPanel = 0;  // note source

// These three compare both low bits, so a mode with arpeggiator and scale set matches
// scaleArpeggio() alone.
bool scaleOnly(int mode) { return (mode & 3) == SKTouchPad::kScale; }
bool arpeggioOnly(int mode) { return (mode & 3) == SKTouchPad::kArpeggiator; }
bool scaleArpeggio(int mode) { return (mode & 3) == (SKTouchPad::kArpeggiator | SKTouchPad::kScale); }

// The pad's rectangle, edges included, in its own space.
bool insidePad(sg::Point p) {
    return std::abs(p.x) <= SKTouchPad::kWidth / 2 && std::abs(p.y) <= SKTouchPad::kHeight / 2;
}

sg::Point clampToPad(sg::Point p) {
    return {std::clamp(p.x, -SKTouchPad::kWidth / 2, SKTouchPad::kWidth / 2),
            std::clamp(p.y, -SKTouchPad::kHeight / 2, SKTouchPad::kHeight / 2)};
}

}  // namespace

// The panel's mode with MFX taking precedence over the other bits; 0 without a panel.
int SKTouchPad::mode() const {
    auto panel = mainlayer();
    if (!panel) return 0;
    const int bits = panel->tpadmode();
    // Dropping the other bits lets callers test for the master effect with a plain comparison.
    return (bits & kMasterEffect) ? kMasterEffect : (bits & 3);
}

// The panel is held weakly and may be gone. A non-null engine implies a panel, which is why code
// that runs after an engine check uses mainlayer() without testing it.
QBDSP* SKTouchPad::engine() const {
    auto panel = mainlayer();
    return panel ? panel->qbdsp() : nullptr;
}

QBARP* SKTouchPad::arpeggiator() const {
    QBDSP* e = engine();
    return e ? e->Arpeggiator : nullptr;
}

bool SKTouchPad::touchBegan(const TAVTouch& touch) {
    auto panel = mainlayer();
    bool shift = panel && panel->shiftHeld();
    const sg::Point p = touch.locationInNode(*this);
    // Tested before any state changes, so a touch outside the pad leaves a gesture in progress as
    // it was.
    if (!insidePad(p)) return false;
    const int m = mode();
    // Only the first finger is followed. A further one is taken in the arpeggiator modes alone,
    // where it sets the latch; its moves and lift then fail the hash test and do nothing.
    const bool firstFinger = !touched_;
    if (firstFinger) {
        touched_ = true;
        touchhash_ = touch.hash();
        touchMode_ = m;
    } else if (m & kArpeggiator) {
        shift = true;  // a second finger latches the arpeggio
    } else {
        return false;
    }
    showCrosshair(true);
    const sg::Point inside = clampToPad(p);
    const sg::Point xy = convertToXY(inside);
    // A second finger leaves the crosshair under the first, whose position is the one a latch
    // keeps.
    if (firstFinger) placeCrosshair(inside);
    // Without an engine the touch is still taken, and the crosshair follows it.
    if (!engine()) return true;
    if (m == kMasterEffect) {
        beginMasterEffect(xy);
    } else if (scaleOnly(m)) {
        beginScale(xy);
    } else if (arpeggioOnly(m) || scaleArpeggio(m)) {
        // Set anew by each touch: a first finger without SHIFT clears an earlier latch, so its
        // arpeggio stops on the lift.
        setLatch(shift);
        if (!firstFinger) return true;
        if (arpeggioOnly(m))
            beginArpeggio(xy);
        else
            beginScaleArpeggio(xy);
    }
    return true;
}

void SKTouchPad::beginMasterEffect(sg::Point xy) {
    auto panel = mainlayer();
    QBDSP& e = *engine();
    // With Hold on, the effect outlasts the lift, so the gesture is a lasting change and gets an
    // undo entry, added before the first value is written.
    if (!recording_ && e.getParameter(kMfxHold) != 0) {
        const std::array<QBParam, 4> held{kMfxHold, kMfxOn, kMfxX, kMfxY};
        e.undoMan->addUndoForParameters(held);
    }
    // Touch automation needs the values to fall between the start and the end of a gesture;
    // endInMode() sends the matching end.
    for (QBParam address : kMfxHeld) panel->parameterGesture(address, true);
    panel->safeSetParameter(kMfxX, float(xy.x));
    panel->safeSetParameter(kMfxY, float(xy.y));
    panel->safeSetParameter(kMfxOn, 1);
    if (e.playMode == kPlayingAndRecording && e.recordingAutomation == 0 && !recording_) startRecording(xy);
    // Read again after startRecording(), which may just have set it: a gesture being recorded does
    // not bypass the automation.
    if (!recording_) bypassEffectAutomation(true);
}

// The gesture goes into the pattern's automation (the song's in song mode).
void SKTouchPad::startRecording(sg::Point xy) {
    auto panel = mainlayer();
    QBDSP& e = *engine();
    // The undo entry has to come before the first recorded value, or it would not hold the state
    // to go back to.
    addUndoBeforeRecording(e, *panel, UndoMan::kPatternAutomationPart);
    e.beginRecordingParameter(kMfxX, float(xy.x));
    e.beginRecordingParameter(kMfxY, float(xy.y));
    e.beginRecordingParameter(kMfxOn, 1);
    e.recordingAutomation = 1;
    panel->blinkRecButton(kRecBlinkMask, kRecBlinkMode);
    recording_ = true;
}

// Automation playback keeps off the effect while the finger plays it.
void SKTouchPad::bypassEffectAutomation(bool on) {
    QBDSP& e = *engine();
    for (QBParam address : {kMfxX, kMfxY, kMfxOn}) e.bypassAutomationParameter(address, on);
}

// A latched arpeggio may still be running from another mode, so it and any sounding note end
// before the new note starts.
void SKTouchPad::beginScale(sg::Point xy) {
    removeLatch();
    releaseNote();
    playScaleNote(xy.x, xy.y);
}

void SKTouchPad::playScaleNote(double x, double y) {
    QBDSP& e = *engine();
    // Kept for the note-off, which must reach this part even if the current part changes
    // meanwhile. It is also set before velocityFor(), which reads it.
    playingPart_ = e.curPart;
    playingNote_ = noteForTouchPosition(e, x);
    e.safeMidiNoteOn(playingNote_, velocityFor(y), 0, false, playingPart_, kFromPanel);
}

// Y with pad velocity, else the part's velocity, never 0.
int32_t SKTouchPad::velocityFor(double y) const { return touchPadVelocity(*engine(), playingPart_, y); }

void SKTouchPad::releaseNote() {
    if (playingPart_ < 0) return;
    QBDSP* e = engine();
    if (e && playingNote_ >= 0)
        e->safeMidiNoteOff(playingNote_, kNoteOffVelocity, 0, false, playingPart_, kFromPanel);
    // Cleared even when no engine was there to take the note-off, so a repeated call returns at
    // once.
    playingNote_ = -1;
    playingPart_ = -1;
}

// Changes only the flag and shows the message; the arpeggiator is not touched. endInMode() reads
// the flag on the lift.
void SKTouchPad::setLatch(bool latch) {
    arpLatch_ = latch;
    if (!latch) return;
    auto panel = mainlayer();
    if (ScreenServices* screen = panel ? panel->screen() : nullptr) screen->showMessage("Arpeggiator Latch");
}

// The part is stored first because holdPadNotes() passes it on, and the notes are in place before
// play(). X = 0.6 lies in the range from 0.5 and gives a divider of 2.
void SKTouchPad::beginArpeggio(sg::Point xy) {
    QBARP& arp = *arpeggiator();
    playingPart_ = engine()->curPart;
    arp.setPart(playingPart_);
    arp.setGateScale(float(xy.y));
    arp.setDivider(dividerForX(xy.x));
    holdPadNotes();
    arp.play();
}

// The arpeggiator takes its notes from the held pads, as the pad mode plays
// them, the notes passed on as they are; with no pad held it keeps the notes
// it has.
void SKTouchPad::holdPadNotes() {
    auto panel = mainlayer();
    // The first function refers to the local panel pointer, so these notes must not be used after
    // this method returns.
    const PadArpeggioNotes notes{[&panel](int pad) { return panel->keyNoteForPad(pad, true); },
                                 [](int32_t note) { return note; }, false};
    holdPadNotesForArpeggio(*panel, *engine(), *arpeggiator(), playingPart_, notes);
}

void SKTouchPad::beginScaleArpeggio(sg::Point xy) {
    QBARP& arp = *arpeggiator();
    QBDSP& e = *engine();
    playingPart_ = e.curPart;
    arp.setPart(playingPart_);
    arp.setGateScale(float(xy.y));
    // X chooses the note in this mode, so the step length stays at 1 and Y alone shapes the gate.
    arp.setDivider(1);
    playingNote_ = noteForTouchPosition(e, xy.x);
    arp.replaceWithOneNoteAndCommit(playingNote_);
    arp.play();
}

bool SKTouchPad::touchMoved(const TAVTouch& touch) {
    if (!touched_ || touch.hash() != touchhash_) return false;
    // A finger that slides off the pad is still followed, at the nearest edge: x = 100 becomes 79,
    // which is X = 1.
    const sg::Point inside = clampToPad(touch.locationInNode(*this));
    placeCrosshair(inside);
    if (engine()) moveInMode(convertToXY(inside));
    return true;
}

void SKTouchPad::moveInMode(sg::Point xy) {
    const int m = touchMode_;
    QBDSP& e = *engine();
    if (m == kMasterEffect) {
        auto panel = mainlayer();
        panel->safeSetParameter(kMfxX, float(xy.x));
        panel->safeSetParameter(kMfxY, float(xy.y));
        if (recording_) {
            e.registerParameterValue(kMfxX, float(xy.x));
            e.registerParameterValue(kMfxY, float(xy.y));
        }
    } else if (scaleOnly(m)) {
        // A glissando by scale steps: one note at a time.
        if (noteForTouchPosition(e, xy.x) == playingNote_) return;
        // The old note has to end first, since playScaleNote() overwrites the note and part that
        // its note-off needs.
        releaseNote();
        playScaleNote(xy.x, xy.y);
    } else if (arpeggioOnly(m)) {
        // Only gate and step length follow the finger; the held pads were read when the touch
        // began.
        e.Arpeggiator->setGateScale(float(xy.y));
        e.Arpeggiator->setDivider(dividerForX(xy.x));
    } else if (scaleArpeggio(m)) {
        e.Arpeggiator->setGateScale(float(xy.y));
        playingNote_ = noteForTouchPosition(e, xy.x);
        e.Arpeggiator->replaceWithOneNoteAndCommit(playingNote_);
    }
}

void SKTouchPad::touchEnded(const TAVTouch& touch) {
    if (touched_ && touch.hash() == touchhash_) releaseTouch();
}

void SKTouchPad::releaseTouch() {
    if (!touched_) return;
    // Cleared first, so a second call, such as the finger's real lift after a forced release, does
    // nothing.
    touched_ = false;
    if (!engine()) {
        showCrosshair(false);
        return;
    }
    // Must run before stopRecording() clears recording_: the flag tells endInMode() that this
    // gesture set no bypass to lift.
    endInMode();
    if (recording_) stopRecording();
}

void SKTouchPad::endInMode() {
    const int m = touchMode_;
    QBDSP& e = *engine();
    if (m == kMasterEffect) {
        // With Hold the effect keeps sounding at the last position.
        auto panel = mainlayer();
        if (e.getParameter(kMfxHold) == 0) panel->safeSetParameter(kMfxOn, 0);
        for (QBParam address : kMfxHeld) panel->parameterGesture(address, false);
        if (recording_) return;
        bypassEffectAutomation(false);
        showCrosshair(false);
    } else if (scaleOnly(m)) {
        releaseNote();
        showCrosshair(false);
    } else if (arpeggioOnly(m) || scaleArpeggio(m)) {
        // With a latch the arpeggiator runs on and the crosshair stays, its position kept in
        // latchXY_.
        if (arpLatch_) {
            latchXY_ = crosshairPosition();
            return;
        }
        e.Arpeggiator->stop();
        showCrosshair(false);
    } else {
        showCrosshair(false);
    }
}

// Ends the gesture's recording; unlike the knob and the fader, the pad
// leaves the transport's recording pass running.
void SKTouchPad::stopRecording() {
    auto panel = mainlayer();
    QBDSP& e = *engine();
    e.stopRecordingAllParameters();
    recording_ = false;
    panel->stopRecButtonBlinking();
    // True while the transport still records, as 5 & 4 is 4; the button then gets a steady value
    // in place of the blinking.
    if (e.playMode & kRecordingBit) panel->setRecButtonValue(3);
    e.recordingAutomation = 0;
}

void SKTouchPad::removeLatch() {
    // An arpeggio that a finger holds without a latch is left running; that one ends on the lift.
    if (!arpLatch_) return;
    arpLatch_ = false;
    if (QBARP* arp = arpeggiator()) arp->stop();
}

}  // namespace tonvaro
