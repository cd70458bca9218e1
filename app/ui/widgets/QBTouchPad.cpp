#include "app/ui/widgets/QBTouchPad.h"

#include <algorithm>
#include <cmath>

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/AppTouch.h"
#include "app/ui/widgets/RKPad.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "engine/core/QBDSP.h"
#include "engine/render/QBARP.h"
#include "engine/render/QBMFX.h"
#include "panel/controls/ArpeggioDivider.h"
#include "panel/controls/PadArpeggioNotes.h"
#include "platform/sg/Actions.h"
#include "platform/sg/BlendMode.h"

namespace tonvaro {

namespace {

constexpr double kSpeakerReach = 0.09, kSpeakerMax = 1.21, kSpeakerReturn = 0.55;
constexpr sg::Point kCentre{0.5, 0.5};

int32_t midiNote(int32_t note) { return std::clamp(note, 0, 127); }

}  // namespace

QBTouchPad::QBTouchPad(WidgetDevice device)
    : tablet_(device.tablet),
      height_(device.tablet ? 80 : 71),
      restScale_(device.tablet ? 1.14 : 1.08),
      gesture_(*this, {width_, height_, false}) {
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

sg::Point QBTouchPad::convertToXY(sg::Point p) const { return app::sgPoint(gesture_.convertToXY(app::screenPoint(p))); }

float QBTouchPad::dividerForX(double x) { return arpeggioDividerForX(x); }

sg::Point QBTouchPad::latchXY() const { return app::sgPoint(gesture_.latchXY()); }

QBDSP* QBTouchPad::engine() const {
    auto panel = mainlayer();
    return panel ? panel->engine() : nullptr;
}

void QBTouchPad::showCrosshair(bool shown) {
    vert_->setHidden(!shown);
    horiz_->setHidden(!shown);
}

void QBTouchPad::placeCrosshair(ScreenPoint p) {
    vert_->setPosition({p.x, 0});
    horiz_->setPosition({0, p.y});
}

ScreenPoint QBTouchPad::crosshairPosition() const { return {vert_->position().x, horiz_->position().y}; }

// --- Touches ---

bool QBTouchPad::touchBegan(const sg::Touch& touch) {
    auto panel = mainlayer();
    return gesture_.touchBegan(panel.get(), app::panelTouch(touch, *this));
}

bool QBTouchPad::touchMoved(const sg::Touch& touch) {
    auto panel = mainlayer();
    return gesture_.touchMoved(panel.get(), app::panelTouch(touch, *this));
}

void QBTouchPad::touchEnded(const sg::Touch& touch) {
    auto panel = mainlayer();
    gesture_.touchEnded(panel.get(), app::panelTouch(touch, *this));
}

void QBTouchPad::releaseTouch() {
    auto panel = mainlayer();
    gesture_.releaseTouch(panel.get());
}

void QBTouchPad::releaseNote() { gesture_.releaseNote(engine()); }

// The held pads give the arpeggio its notes, as the pad mode plays them,
// clamped to the MIDI range and without a chord's unused entries.
void QBTouchPad::holdPadNotes(QBDSP& e, QBARP& arp, int32_t part) {
    auto panel = mainlayer();
    const PadArpeggioNotes notes{[&panel](int pad) { return midiNote(panel->noteForPad(pad)); },
                                 [](int32_t note) { return midiNote(note); }, true};
    holdPadNotesForArpeggio(*panel, e, arp, part, notes);
}

// --- Per frame ---

void QBTouchPad::update() {
    using namespace sg::actions;
    QBDSP* e = engine();
    if (!e) return;
    const int32_t on = e->MFX && e->MFX->effectOn ? 1 : 0;
    if (on != mfxIsOn_) {
        mfxIsOn_ = on;
        black_->removeAllActions();
        if (on) {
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
    gesture_.showFrame(*mainlayer(), *e, on != 0);
}

void QBTouchPad::blowSpeaker(float strength) {
    using namespace sg::actions;
    dynamic_->removeAllActions();
    dynamic_->setScale(std::min(restScale_ + kSpeakerReach * strength, kSpeakerMax));
    dynamic_->run(scaleTo(restScale_, kSpeakerReturn).withTiming(sg::timing::elasticOut));
}

void QBTouchPad::removeLatch() { gesture_.removeLatch(engine()); }

void QBTouchPad::setSkin(int32_t skin) {
    skin_ = skin;
    QBDSP* e = engine();
    if (skin != 0) {
        app::showFrame(*logo_, "touchpad-2.png");
        dynamic_->setHidden(true);
        if (e) {
            const global_settings& g = e->globals;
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
    mfxIsOn_ = -1;
}

}  // namespace tonvaro
