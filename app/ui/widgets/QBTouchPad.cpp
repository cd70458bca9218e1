/*
 * Turns a finger's place on the pad into master effect settings, scale notes or arpeggiator
 * settings, and draws the crosshair, speaker and backing. touchBegan claims one finger, keeps the
 * mode in touchMode_ and starts the matching action; touchMoved and releaseTouch go by that kept
 * mode, so a mode change in mid-touch doesn't alter how the touch ends. arpLatch_ lets the
 * arpeggio and its crosshair outlast the finger. update, run per frame, brings the backing and the
 * crosshair in line with the effect and the latch.
 */
#include "app/ui/widgets/QBTouchPad.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKPad.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/render/QBARP.h"
#include "engine/render/QBMFX.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "panel/controls/ArpeggioDivider.h"
#include "panel/controls/PadArpeggioNotes.h"
#include "panel/controls/RecordingUndo.h"
#include "panel/controls/TouchPadKeyboard.h"
#include "panel/controls/TouchPadVelocity.h"
#include "platform/sg/Actions.h"
#include "platform/sg/BlendMode.h"

namespace tonvaro {

namespace {

// The exact play mode in which a touch starts recording. It contains kRecordingBit (5 = 4 + 1),
// which stopRecording tests alone.
constexpr int32_t kPlayingAndRecording = 5;
constexpr int32_t kRecordingBit = 4;
constexpr int32_t kNoteOffVelocity = 100;
constexpr int32_t kFromPanel = 0;
constexpr double kSpeakerReach = 0.09, kSpeakerMax = 1.21, kSpeakerReturn = 0.55;
constexpr sg::Point kCentre{0.5, 0.5};

int32_t midiNote(int32_t note) { return std::clamp(note, 0, 127); }

}  // namespace

QBTouchPad::QBTouchPad(WidgetDevice device)
    : tablet_(device.tablet), height_(device.tablet ? 80 : 71), restScale_(device.tablet ? 1.14 : 1.08) {
    const bool tablet = tablet_;
    using namespace sg::actions;
    setChildOrigin(sg::ChildOrigin::ContentCorner);
    setRotationConvention(sg::RotationConvention::ClockwiseDegrees);
    black_ = app::tavSprite(this, "touchpad0.png", {0, 0}, kCentre);
    black_->setColor(sg::Color::black());
    black_->setScale(1.14);
    dynamic_ = app::tavSprite(this, "dynamic.png", {0, 0}, kCentre);
    dynamic_->setScale(restScale_);
    dynamic_->setAlpha(0.83);
    logo_ = app::tavSprite(this, "touchpad.png", {0, 0}, kCentre);
    logo_->setScale(1.14);
    // The shorter pad is 71 high against 80, about 0.89, so both pictures are squeezed by that
    // much in height to fit it.
    if (!tablet) {
        logo_->setYScale(1.14 * 0.89);
        black_->setYScale(1.14 * 0.89);
    }
    const sg::Action pulse = repeatForever(sequence({fadeTo(0.2, 0.2), fadeTo(0.7, 0.1)}));
    vert_ = app::adopt(std::make_shared<sg::ColorRect>(app::rgbColor(255, 0, 0), sg::Size{1, height_}));
    horiz_ = app::adopt(std::make_shared<sg::ColorRect>(app::rgbColor(255, 0, 0), sg::Size{width_, 1}));
    for (sg::ColorRect* line : {vert_.get(), horiz_.get()}) {
        line->setAnchorPoint(kCentre);
        line->setBlendMode(sg::BlendMode::Add);
        line->setAlpha(0.5);
        line->setHidden(true);
        line->run(pulse);
    }
    addChild(vert_);
    addChild(horiz_);
}

sg::Point QBTouchPad::convertToXY(sg::Point p) const {
    // The pad's origin is its centre, hence the 0.5. With a width of 158, x = 39.5 gives 39.5 /
    // 158 + 0.5 = 0.75, and x = -79 gives 0.
    return {std::clamp(p.x / width_ + 0.5, 0.0, 1.0), std::clamp(p.y / height_ + 0.5, 0.0, 1.0)};
}

float QBTouchPad::dividerForX(double x) { return arpeggioDividerForX(x); }

QBDSP* QBTouchPad::engine() const {
    auto panel = mainlayer();
    return panel ? panel->engine() : nullptr;
}

QBARP* QBTouchPad::arpeggiator() const {
    QBDSP* e = engine();
    return e ? e->Arpeggiator : nullptr;
}

// The master effect's bit is tested first; the others by the two low bits.
int QBTouchPad::mode() const {
    auto panel = mainlayer();
    // Mode 0 matches no action, so without a panel a touch just shows the crosshair.
    if (!panel) return 0;
    const int bits = panel->tpadmode();
    return (bits & kMasterEffect) ? kMasterEffect : (bits & 3);
}

bool QBTouchPad::inside(sg::Point p) const { return std::fabs(p.x) <= width_ / 2 && std::fabs(p.y) <= height_ / 2; }

sg::Point QBTouchPad::clampToPad(sg::Point p) const {
    return {std::clamp(p.x, -width_ / 2, width_ / 2), std::clamp(p.y, -height_ / 2, height_ / 2)};
}

void QBTouchPad::showCrosshair(bool shown) {
    vert_->setHidden(!shown);
    horiz_->setHidden(!shown);
}

void QBTouchPad::placeCrosshair(sg::Point p) {
    // Each line moves along one axis, so the crosshair's point is vert_'s x with horiz_'s y;
    // releaseTouch reads it back that way for the latch.
    vert_->setPosition({p.x, 0});
    horiz_->setPosition({0, p.y});
}

// --- Touch start ---

bool QBTouchPad::touchBegan(const sg::Touch& touch) {
    auto panel = mainlayer();
    const sg::Point p = touch.locationIn(*this);
    if (!inside(p)) return false;
    const int m = mode();
    bool shift = panel && panel->shiftHeld();
    const bool firstFinger = !touched_;
    if (firstFinger) {
        touched_ = true;
        touchhash_ = touch.id();
        // Fixed for the whole touch. The later handlers must undo what this mode started, whatever
        // the panel shows by then.
        touchMode_ = m;
    } else if (m & kArpeggiator) {
        shift = true;  // a second finger latches the arpeggio
    } else {
        return false;
    }
    showCrosshair(true);
    const sg::Point at = clampToPad(p);
    const sg::Point xy = convertToXY(at);
    // A second finger latches the arpeggio but must not pull the crosshair away from the first.
    if (firstFinger) placeCrosshair(at);
    // The touch stays claimed without an engine; there is just nothing to play.
    if (!engine()) return true;
    if (m == kMasterEffect) {
        beginMasterEffect(xy);
    } else if ((m & 3) == kScale) {
        beginScale(xy);
    } else if (m & kArpeggiator) {
        // Runs for either finger. A first finger without SHIFT clears an earlier latch, so its
        // arpeggio stops on release; a second finger sets the latch and leaves the running
        // arpeggio as it is.
        setLatch(shift);
        if (!firstFinger) return true;
        if ((m & 3) == kArpeggiator)
            beginArpeggio(xy);
        else
            beginScaleArpeggio(xy);
    }
    return true;
}

void QBTouchPad::beginMasterEffect(sg::Point xy) {
    auto panel = mainlayer();
    QBDSP& e = *engine();
    // With hold on, the settings outlast the touch, so their old values go to undo before the
    // lines below overwrite them. While recording, the undo step taken at the start of the
    // recording stands instead.
    if (!recording_ && e.getParameter(kMfxHold) != 0) {
        const std::array<QBParam, 4> held{kMfxHold, kMfxOn, kMfxX, kMfxY};
        e.undoMan->addUndoForParameters(held);
    }
    e.safeSetParameter(kMfxX, float(xy.x));
    e.safeSetParameter(kMfxY, float(xy.y));
    e.safeSetParameter(kMfxOn, 1);
    // Recording starts just when the transport is in exactly this mode and no other automation
    // recording is running. The undo step has to come before the first recorded value.
    if (e.playMode == kPlayingAndRecording && e.recordingAutomation == 0 && !recording_) {
        addUndoBeforeRecording(e, *panel, UndoMan::kPatternAutomationPart);
        e.beginRecordingParameter(kMfxX, float(xy.x));
        e.beginRecordingParameter(kMfxY, float(xy.y));
        e.beginRecordingParameter(kMfxOn, 1);
        e.recordingAutomation = 1;
        if (auto rec = panel->recButton()) {
            rec->setBlinkMask(3);
            rec->setBlinkMode(1);
        }
        recording_ = true;
        return;
    }
    // Keeps automation off the three parameters while the finger plays them. Not used when
    // recording, which returns above; releaseTouch lifts the bypass.
    if (!recording_) bypassEffectAutomation(true);
}

void QBTouchPad::bypassEffectAutomation(bool on) {
    QBDSP& e = *engine();
    for (QBParam code : {kMfxX, kMfxY, kMfxOn}) e.bypassAutomationParameter(code, on);
}

// Needs an engine; the callers have checked for one.
int32_t QBTouchPad::scaleNote(double x) const { return midiNote(noteForTouchPosition(*engine(), x)); }

void QBTouchPad::beginScale(sg::Point xy) {
    // A latched arpeggio may still run from an earlier mode, so it's stopped before the scale note
    // sounds.
    if (arpLatch_) {
        if (QBARP* arp = arpeggiator()) arp->stop();
        arpLatch_ = false;
    }
    if (playingPart_ >= 0) releaseNote();
    playScaleNote(xy);
}

void QBTouchPad::playScaleNote(sg::Point xy) {
    QBDSP& e = *engine();
    // Part and note are remembered so that releaseNote can address the same pair even if the
    // current part changes while the note sounds.
    playingPart_ = e.curPart;
    playingNote_ = scaleNote(xy.x);
    e.safeMidiNoteOn(playingNote_, touchPadVelocity(e, playingPart_, xy.y), 0, false, playingPart_, kFromPanel);
}

void QBTouchPad::setLatch(bool latch) {
    arpLatch_ = latch;
    if (!latch) return;
    if (auto panel = mainlayer()) panel->showMessage("Arpeggiator Latch");
}

// Y sets the gate scale and X the step divider. Part, settings and notes are all in place before
// play() starts the arpeggio.
void QBTouchPad::beginArpeggio(sg::Point xy) {
    QBARP& arp = *arpeggiator();
    playingPart_ = engine()->curPart;
    arp.setPart(playingPart_);
    arp.setGateScale(float(xy.y));
    arp.setDivider(dividerForX(xy.x));
    holdPadNotes();
    arp.play();
}

// The held pads give the arpeggio its notes, as the pad mode plays them,
// clamped to the MIDI range and without a chord's unused entries.
void QBTouchPad::holdPadNotes() {
    auto panel = mainlayer();
    const PadArpeggioNotes notes{[&panel](int pad) { return midiNote(panel->noteForPad(pad)); },
                                 [](int32_t note) { return midiNote(note); }, true};
    holdPadNotesForArpeggio(*panel, *engine(), *arpeggiator(), playingPart_, notes);
}

void QBTouchPad::beginScaleArpeggio(sg::Point xy) {
    QBARP& arp = *arpeggiator();
    playingPart_ = engine()->curPart;
    arp.setPart(playingPart_);
    arp.setGateScale(float(xy.y));
    // X chooses the note here, so the divider is fixed at 1 instead of following the finger as in
    // beginArpeggio.
    arp.setDivider(1);
    playingNote_ = scaleNote(xy.x);
    arp.replaceWithOneNoteAndCommit(playingNote_);
    arp.play();
}

// --- Touch move and end ---

bool QBTouchPad::touchMoved(const sg::Touch& touch) {
    // Moves of any finger but the first are refused, so a latching finger cannot change the sound.
    if (!touched_ || touch.id() != touchhash_) return false;
    const sg::Point at = clampToPad(touch.locationIn(*this));
    placeCrosshair(at);
    const sg::Point xy = convertToXY(at);
    QBDSP* e = engine();
    if (!e) return true;
    const int m = touchMode_;
    if (m == kMasterEffect) {
        e->safeSetParameter(kMfxX, float(xy.x));
        e->safeSetParameter(kMfxY, float(xy.y));
        if (recording_) {
            e->registerParameterValue(kMfxX, float(xy.x));
            e->registerParameterValue(kMfxY, float(xy.y));
        }
    } else if ((m & 3) == (kArpeggiator | kScale)) {
        e->Arpeggiator->setGateScale(float(xy.y));
        playingNote_ = scaleNote(xy.x);
        e->Arpeggiator->replaceWithOneNoteAndCommit(playingNote_);
    } else if ((m & 3) == kScale) {
        // Sliding within one note's zone doesn't restart it, so a change in Y alone leaves the
        // velocity it was struck with.
        if (scaleNote(xy.x) == playingNote_) return true;
        releaseNote();
        playScaleNote(xy);
    } else if ((m & 3) == kArpeggiator) {
        e->Arpeggiator->setGateScale(float(xy.y));
        e->Arpeggiator->setDivider(dividerForX(xy.x));
    }
    return true;
}

void QBTouchPad::touchEnded(const sg::Touch& touch) {
    if (touched_ && touch.id() == touchhash_) releaseTouch();
}

void QBTouchPad::releaseTouch() {
    if (!touched_) return;
    // Cleared first, so a repeated call returns at once and the pad is free again even without an
    // engine.
    touched_ = false;
    QBDSP* e = engine();
    if (!e) {
        showCrosshair(false);
        return;
    }
    const int m = touchMode_;
    if (m == kMasterEffect) {
        // With hold on, the effect keeps sounding after the finger lifts.
        if (e->getParameter(kMfxHold) == 0) e->safeSetParameter(kMfxOn, 0);
        if (!recording_) {
            bypassEffectAutomation(false);
            showCrosshair(false);
        }
    } else if ((m & 3) == kScale) {
        releaseNote();
        showCrosshair(false);
    } else if (m & kArpeggiator) {
        // The latched arpeggio plays on, and update keeps the crosshair at the saved point until
        // the latch goes.
        if (arpLatch_) {
            latchXY_ = {vert_->position().x, horiz_->position().y};
        } else {
            e->Arpeggiator->stop();
            showCrosshair(false);
        }
    }
    // Comes last because the master effect branch above still reads recording_ to tell whether a
    // bypass has to be lifted.
    if (recording_) stopRecording();
}

void QBTouchPad::stopRecording() {
    QBDSP& e = *engine();
    e.stopRecordingAllParameters();
    recording_ = false;
    if (auto panel = mainlayer(); panel && panel->recButton()) {
        auto rec = panel->recButton();
        rec->setBlinkMode(0);
        // Blinking may have left the button on a different face, so its value is set again if the
        // transport still records.
        if (e.playMode & kRecordingBit) rec->setValue(3);
    }
    e.recordingAutomation = 0;
}

void QBTouchPad::releaseNote() {
    // A part of -1 means that no note is held, which makes a second call harmless.
    if (playingPart_ < 0) return;
    QBDSP* e = engine();
    if (e && playingNote_ >= 0) e->safeMidiNoteOff(playingNote_, kNoteOffVelocity, 0, false, playingPart_, kFromPanel);
    playingNote_ = -1;
    playingPart_ = -1;
}

// --- Per frame ---

void QBTouchPad::update() {
    using namespace sg::actions;
    QBDSP* e = engine();
    if (!e) return;
    const int32_t on = e->MFX && e->MFX->effectOn ? 1 : 0;
    // Acts on a change alone; starting the animation every frame would keep it at its first step.
    if (on != mfxIsOn_) {
        mfxIsOn_ = on;
        black_->removeAllActions();
        if (on) {
            // The skinned pad fades the backing out when the effect ends, so it has to be made
            // opaque again here.
            black_->setAlpha(1);
            const bool skinned = skin_ != 0;
            black_->run(repeatForever(sequence(
                {tintTo(skinned ? app::rgbColor(255, 150, 150) : app::rgbColor(255, 60, 60), 0.5),
                 tintTo(skinned ? app::rgbColor(220, 60, 60) : app::rgbColor(180, 40, 40), 1)})));
        } else if (skin_ != 0) {
            black_->run(fadeOut(0.5));
        } else {
            black_->run(tintTo(sg::Color::black(), 0.5));
        }
    }
    const int m = mode();
    // With no finger down, the crosshair in master effect mode follows the parameters, undoing
    // convertToXY: an X of 0.75 gives (0.75 - 0.5) * 158 = 39.5. In the other modes it's hidden
    // unless an arpeggio is latched.
    if (!touched_) {
        if (m == kMasterEffect) {
            showCrosshair(on != 0);
            if (on)
                placeCrosshair(clampToPad({(e->getParameter(kMfxX) - 0.5) * width_, (e->getParameter(kMfxY) - 0.5) * height_}));
        } else if (!((m & kArpeggiator) && arpLatch_)) {
            showCrosshair(false);
        }
    }
    if ((m & kArpeggiator) && arpLatch_) {
        showCrosshair(true);
        if (!touched_) placeCrosshair(latchXY_);
    }
}

void QBTouchPad::blowSpeaker(float strength) {
    using namespace sg::actions;
    dynamic_->removeAllActions();
    // The cap matters on the tablet: at strength 1 it would reach 1.14 + 0.09 = 1.23 and is held
    // to 1.21, while the smaller pad reaches 1.17. Earlier actions are removed so that two pulses
    // don't pull at one scale.
    dynamic_->setScale(std::min(restScale_ + kSpeakerReach * strength, kSpeakerMax));
    dynamic_->run(scaleTo(restScale_, kSpeakerReturn).withTiming(sg::timing::elasticOut));
}

void QBTouchPad::removeLatch() {
    if (!arpLatch_) return;
    // The crosshair isn't touched here; update hides it on its next run if no finger is down.
    arpLatch_ = false;
    if (QBARP* arp = arpeggiator()) arp->stop();
}

void QBTouchPad::setSkin(int32_t skin) {
    skin_ = skin;
    QBDSP* e = engine();
    if (skin != 0) {
        app::showFrame(*logo_, "touchpad-2.png");
        dynamic_->setHidden(true);
        if (e) {
            const global_settings& g = e->globals;
            // A brightness setting of 50 gives 0.5 * 1.6 = 0.8, or 0.6 with a texture. From 62.5
            // upwards the untextured value is held at 1.
            const float value = std::clamp(g.SSkinB / 100.0f * 1.6f * (g.SSkinTexture != 0 ? 0.75f : 1.0f), -1.0f, 1.0f);
            logo_->setColor(app::hsvColor(float(g.SSkinH), g.SSkinS / 100.0f, value));
        }
    } else {
        app::showFrame(*logo_, "touchpad.png");
        dynamic_->setHidden(false);
        logo_->setColor(sg::Color::white());
        black_->removeAllActions();
        black_->setAlpha(1);
    }
    // Matches neither 0 nor 1, so the next update restarts the backing's animation in the new
    // skin's colours.
    mfxIsOn_ = -1;
}

}  // namespace tonvaro
