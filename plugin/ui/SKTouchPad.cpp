/*
 * Draws the touch pad and keeps its picture in step with the engine. The constructor builds the
 * nodes once; the other methods restyle, move, show or hide them. update() compares the master
 * effect's state with mfxIsOn_ and starts a new glow only on a change, and setSkin() resets that
 * field so that the next frame picks the glow for the new look.
 */
#include "plugin/ui/SKTouchPad.h"

#include <algorithm>

#include "engine/core/QBDSP.h"
#include "engine/render/QBMFX.h"
#include "panel/controls/ArpeggioDivider.h"
#include "platform/sg/Actions.h"
#include "platform/sg/BlendMode.h"
#include "platform/sg/Sprite.h"
#include "platform/sg/Timing.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

namespace {

// The frame and the logo take the same factors: 1.14 across and 1.14 × 0.89 = 1.0146 upwards.
constexpr double kFrameScale = 1.14, kFrameSquash = 0.89;
constexpr double kSpeakerScale = 1.08, kSpeakerOpacity = 0.83;
constexpr double kKickSwell = 0.09, kKickMaxScale = 1.21, kKickDecay = 0.55;
constexpr double kCrosshairZ = 5;
constexpr double kGlowRise = 0.5, kGlowFall = 1, kGlowOff = 0.5;

sg::Color rgb255(double r, double g, double b) { return {r / 255, g / 255, b / 255, 1}; }

// The crosshair breathes between two opacities for ever.
sg::Action crosshairPulse() {
    using namespace sg::actions;
    return repeatForever(sequence({fadeTo(0.8, 0.2), fadeTo(0.6, 0.7)}));
}

}  // namespace

SKTouchPad::SKTouchPad() {
    buildBackground();
    buildCrosshair();
}

void SKTouchPad::buildBackground() {
    background_ = tavSprite(this, "touchpad0.png", {0, 0}, {0.5, 0.5});
    background_->setScale(kFrameScale, kFrameScale * kFrameSquash);
    background_->setZPosition(0);
    black().setColor(sg::Color::black());
    dynamic_ = tavSprite(this, "dynamic.png", {0, 0}, {0.5, 0.5});
    dynamic_->setScale(kSpeakerScale);
    dynamic_->setOpacity(kSpeakerOpacity);
    dynamic_->setZPosition(1);
    logo_ = tavSprite(this, "touchpad.png", {0, 0}, {0.5, 0.5});
    logo_->setScale(kFrameScale, kFrameScale * kFrameSquash);
    logo_->setZPosition(2);
}

void SKTouchPad::buildCrosshair() {
    const sg::Color red{1, 0, 0, 1};
    vert_ = tavRect(this, red, {0, 0}, {0.5, 0.5}, {1, kHeight});
    horiz_ = tavRect(this, red, {0, 0}, {0.5, 0.5}, {kWidth, 1});
    for (TAVSprite* line : {vert_.get(), horiz_.get()}) {
        line->sprite().setBlendMode(sg::BlendMode::Add);
        line->setZPosition(kCrosshairZ);
        line->setVisible(false);
        // The pulse is started only here, so taking the lines' actions away would leave them at a
        // fixed opacity.
        line->run(crosshairPulse());
    }
}

// The background is the inner picture of "touchpad0.png": tinting and fading
// it leaves the frame's placement to its holder.
sg::Sprite& SKTouchPad::black() const { return background_->sprite(); }

sg::Point SKTouchPad::convertToXY(sg::Point p) {
    // The origin is the pad's centre, hence the added half: x = -79 gives 0, 39.5 gives 0.75 and
    // 79 gives 1. Points beyond an edge get that edge's value.
    return {std::clamp(p.x / kWidth + 0.5, 0.0, 1.0), std::clamp(p.y / kHeight + 0.5, 0.0, 1.0)};
}

float SKTouchPad::dividerForX(double x) {
    return arpeggioDividerForX(x);
}

void SKTouchPad::showCrosshair(bool shown) {
    vert_->setVisible(shown);
    horiz_->setVisible(shown);
}

void SKTouchPad::placeCrosshair(ScreenPoint p) {
    // Each line moves along one axis only, so both keep spanning the whole pad;
    // crosshairPosition() puts the point together again from the two.
    vert_->setPosition({p.x, 0});
    horiz_->setPosition({0, p.y});
}

ScreenPoint SKTouchPad::crosshairPosition() const { return {vert_->position().x, horiz_->position().y}; }

void SKTouchPad::update() {
    QBDSP* e = engine();
    if (!e) return;
    const bool effectOn = e->MFX->isOn();
    // Acts on changes only: a glow restarted in each frame would never get past its first tint.
    if (int32_t(effectOn) != mfxIsOn_) {
        mfxIsOn_ = effectOn;
        // The glow repeats for ever, so it has to be removed before the action that ends it can
        // win.
        black().removeAllActions();
        glow(effectOn);
    }
    // The engine is reached through the panel, so a non-null engine means that mainlayer() is
    // non-null here too.
    gesture_.showFrame(*mainlayer(), *e, effectOn);
}

void SKTouchPad::glow(bool on) {
    using namespace sg::actions;
    sg::Sprite& background = black();
    const bool alternative = skin_ != 0;
    if (on) {
        // The alternative look ends its glow by fading out, so the opacity has to be restored
        // before the tint can show.
        background.setAlpha(1);
        const sg::Color rise = alternative ? rgb255(255, 150, 150) : rgb255(255, 60, 60);
        const sg::Color fall = alternative ? rgb255(220, 60, 60) : rgb255(180, 40, 40);
        background.run(repeatForever(sequence({tintTo(rise, kGlowRise), tintTo(fall, kGlowFall)})));
    } else if (alternative) {
        background.run(fadeOut(kGlowOff));
    } else {
        background.run(tintTo(sg::Color::black(), kGlowOff));
    }
}

void SKTouchPad::blowSpeaker(float level) {
    dynamic_->removeAllActions();
    // Level 1 swells the speaker to 1.08 + 0.09 = 1.17; from about 1.44 the cap of 1.21 holds, and
    // a negative level leaves the rest size. Removing the running decay first lets each kick start
    // afresh.
    dynamic_->setScale(std::clamp(kSpeakerScale + kKickSwell * level, kSpeakerScale, kKickMaxScale));
    dynamic_->run(sg::actions::scaleTo(kSpeakerScale, kKickDecay).withTiming(sg::timing::sineOut));
}

void SKTouchPad::setSkin(int32_t skin) {
    skin_ = skin;
    if (skin != 0) {
        logo_->setSpriteFrame("touchpad-2.png");
        dynamic_->setVisible(false);
        logo_->setColor(skinColor());
    } else {
        logo_->setSpriteFrame("touchpad.png");
        dynamic_->setVisible(true);
        logo_->setColor(sg::Color::white());
        black().removeAllActions();
        black().setAlpha(1);
    }
    // Neither 0 nor 1, so the next update() sees a change and runs glow() for the new skin even if
    // the effect's state stayed the same.
    mfxIsOn_ = -1;
}

// The skin colour of the settings; white without an engine.
sg::Color SKTouchPad::skinColor() const {
    QBDSP* e = engine();
    if (!e) return sg::Color::white();
    const global_settings& g = e->globals;
    const float texture = g.SSkinTexture != 0 ? 0.75f : 1.0f;
    // Brightness 50 gives 0.8, or 0.6 with a texture. The factor 1.6 reaches full value early, at
    // 62.5 without a texture, and the clamp holds it there.
    const float value = std::clamp(float(g.SSkinB) / 100 * 1.6f * texture, -1.0f, 1.0f);
    float r = 0, gr = 0, b = 0;
    HSVtoRGB(&r, &gr, &b, float(g.SSkinH), float(g.SSkinS) / 100, value);
    return {r, gr, b, 1};
}

}  // namespace tonvaro
