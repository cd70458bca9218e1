/*
 * Draws a push button from a face, two captions and an optional backing, and runs its press and
 * release. The value picks the face and, in two styles, the caption colour; setValue redraws only
 * when storeValue reports a need, while style and skin changes redraw directly. A touch goes from
 * touchBegan to performTouch and from touchEnded to releaseTouch, unless touchBegan makes the
 * button a learn target instead. While blinking, update overwrites the value from the panel's
 * frame count.
 */
#include "plugin/ui/SKButton.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "panel/controls/BlinkPhase.h"
#include "panel/controls/ButtonPress.h"
#include "panel/controls/ControlFontStyle.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/TAVTouch.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

namespace {

constexpr int32_t kStyleCount = 5;
constexpr int32_t kBackedStyle = 1;
constexpr double kPressedScale = 0.97;
constexpr double kCaptionZ = 10;
constexpr sg::Point kPressedCaption{0, -0.5};
constexpr double kCaptionShare = 0.6;    // of the face's width, at most
constexpr double kDisabledOpacity = 0.4;

const sg::Color kCaptionGrey{225 / 255.0, 225 / 255.0, 225 / 255.0, 1};
const sg::Color kBackingGrey{20 / 255.0, 20 / 255.0, 20 / 255.0, 1};

struct Look {
    const char* family;
    int32_t faces;  // values with a face of their own; 2 means 0 and non-zero
};
// Indexed by style, so the order matters. Styles 0 and 1 share their artwork and differ in caption
// colour and in the backing.
constexpr std::array<Look, kStyleCount> kLooks{{
    {"buttonA", 2}, {"buttonA", 2}, {"buttonB", 2}, {"buttonP", 4}, {"buttonC", 4}}};

// Styles 0 and 1 colour the caption by value; the others keep the colour
// their style gave it.
std::optional<sg::Color> captionColor(int32_t style, int32_t value) {
    if (style == 0) return value ? sg::Color::rgb8(80, 50, 0) : sg::Color::black();
    if (style == 1) return value ? sg::Color::rgb8(255, 220, 110) : sg::Color::rgb8(200, 200, 200);
    return std::nullopt;
}

}  // namespace

SKButton::SKButton() {
    face_ = tavSprite(this, "buttonA0.png", {0, 0}, {0.5, 0.5});
    face_->setScale(sc_);
    label_ = tavLabel("", "DINCondensed-Bold", 11, {0, 0}, this);
    label_->setColor(sg::Color::black());
    label_->setZPosition(kCaptionZ);
    aboveLabel_ = tavLabel("", "DINCondensed-Bold", 10, {0, 15.5}, this);
    aboveLabel_->setColor(kCaptionGrey);
    aboveLabel_->setZPosition(kCaptionZ);
    // The face and labels must exist by now, because this call and the next may draw into them.
    setValue(-1);
    setSkin(0);
}

void SKButton::setValue(int32_t value) {
    if (storeValue(value)) drawValue();
}

void SKButton::drawValue() {
    // Also guards the table lookup below against a style outside it.
    if (style_ < 0 || style_ >= kStyleCount) return;
    if (auto color = captionColor(style_, value_)) label_->setColor(*color);
    const Look& look = kLooks[size_t(style_)];
    int32_t index = value_;
    // With two faces, any non-zero value shows face 1, so 5 does too. With four faces, 5 has no
    // picture and the face stays as it was.
    if (look.faces == 2) index = value_ ? 1 : 0;
    if (index < 0 || index >= look.faces) return;
    // Style 3 with value 2 gives "buttonP2.png", or "buttonP2-2.png" under a non-zero skin.
    faceFrame_ = std::string(look.family) + std::to_string(index) + (skin() ? "-2.png" : ".png");
    face_->setSpriteFrame(faceFrame_);
}

void SKButton::setStyle(int32_t style) {
    style_ = style;
    applyStyle();
}

void SKButton::applyStyle() {
    showBacking(style_ == kBackedStyle);
    // Styles 2 to 4 get a fixed caption colour here; for 0 and 1 drawValue chooses it from the
    // value.
    if (style_ == 2 || style_ == 3) label_->setColor(sg::Color::white());
    if (style_ == 4) label_->setColor(sg::Color::black());
    drawValue();
}

void SKButton::showBacking(bool shown) {
    // Testing for an existing backing makes repeated calls harmless: there is at most one.
    if (shown && !backing_) {
        backing_ = tavRect(this, kBackingGrey, {-0.25, 0.25}, {0.5, 0.5}, {28, 15});
        backing_->setZPosition(face_->zPosition() - 1);
    } else if (!shown && backing_) {
        backing_->removeFromParent();
        backing_.reset();
    }
}

void SKButton::setSkin(int32_t skin) {
    // The base class stores the skin first, since drawValue reads it back for the frame name.
    SKControl::setSkin(skin);
    drawValue();
}

void SKButton::setFontStyle(int32_t style) {
    SKControl::setFontStyle(style);
    auto font = controlFontStyle(style);
    // A style without a font of its own leaves both captions as they are.
    if (!font) return;
    label_->setFontName(font->fontName);
    label_->setFontSize(font->buttonCaptionSize);
    aboveLabel_->setFontName(font->fontName);
    aboveLabel_->setFontSize(font->buttonUpperCaptionSize);
    squeezeCaption();
}

void SKButton::setText(std::string text) {
    text_ = std::move(text);
    squeezeCaption();
}

void SKButton::squeezeCaption() {
    // The scale returns to 1 first so that the caption is measured unsqueezed. A face 40 wide
    // leaves 40 * 0.6 = 24: a caption of 30 is scaled to 0.8, while one of 20 stays at 1 and is
    // not stretched. The width test avoids dividing by zero for an empty caption.
    label_->setXScale(1);
    label_->setText(text_);
    const double width = label_->contentSize().width;
    const double room = face_->contentSize().width * kCaptionShare;
    label_->setXScale(width > 0 ? std::min(1.0, room / width) : 1.0);
}

void SKButton::setAboveText(std::string text) {
    aboveText_ = std::move(text);
    aboveLabel_->setText(aboveText_);
}

void SKButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    const double opacity = enabled ? 1 : kDisabledOpacity;
    label_->setOpacity(opacity);
    face_->setOpacity(opacity);
    // Disabling clears the value, and enabling again does not bring it back.
    if (!enabled) setValue(0);
}

void SKButton::setBlinkMode(int32_t mode) { switchBlinkMode(mode, mainlayer().get()); }

void SKButton::update() {
    if (blinkMode() != kBlinkFast && blinkMode() != kBlinkSlow) return;
    auto panel = mainlayer();
    if (!panel) return;
    // The phase comes from the panel's shared frame count, so buttons blinking in the same mode
    // keep in step.
    setValue(blinkphase::shownValue(blinkMode(), panel->frameCount(), 0, blinkMask));
}

bool SKButton::parentBusy() const {
    const sg::Node* up = parent();
    // Looks at the direct parent only. The buttons in a hidden SKBar layer refuse touches this
    // way.
    return up && (up->isHidden() || up->hasActions());
}

bool SKButton::hits(sg::Point p) const {
    const sg::Size size = face_->contentSize();
    // The face and the touch both go through screenPoint, so they are compared in the same
    // coordinates.
    const button::Face face{screenPoint(face_->position()), size.width * face_->xScale(), size.height * face_->yScale(),
                            touchZone.x, touchZone.y};
    return button::hits(face, screenPoint(p));
}

bool SKButton::touchBegan(const TAVTouch& touch) {
    // Returning false leaves the touch unclaimed by this button.
    if (refusesTouch(parentBusy()) || !hits(touch.locationInNode(*this))) return false;
    follow(touch.hash());
    auto panel = mainlayer();
    if (panel && button::armsLearn(panel->midiLearnControl() != nullptr, midiLearnCode)) {
        // In learn mode the touch only chooses the button: performTouch is skipped, so neither the
        // value nor the handler is triggered.
        becomeLearnTarget();
        panel->setTurnLearnOff(false);
        return true;
    }
    performTouch();
    return true;
}

bool SKButton::touchMoved(const TAVTouch& touch) {
    // A second finger is ignored while another is being followed.
    if (!follows(touch.hash())) return false;
    if (swipeHandler && button::swipes(screenPoint(face_->position()), touch.panelTouch(*this).point)) {
        Handler swipe = swipeHandler;  // the handler may replace itself
        swipe(*this);
    }
    return true;
}

void SKButton::touchEnded(const TAVTouch& touch) {
    if (follows(touch.hash())) releaseTouch();
}

bool SKButton::shrinksWhenPressed() const { return style_ == 0 || style_ == 1 || style_ == 4; }

void SKButton::performTouch() {
    if (shrinksWhenPressed()) face_->setScale(sc_ * kPressedScale);
    // Marked before the handler runs, so code called from it already sees this button as pressed;
    // SKBar relies on pressed() to notice two held arrows.
    markPressed();
    label_->setPosition(kPressedCaption);
    // The address is passed as a function, so it is resolved only if pressValue asks for it.
    button::pressValue(*this, [this] { return resolvedAddress(); });
    if (handler) {
        // Copied for the same reason as the swipe handler: it may be replaced while it runs.
        Handler press = handler;
        press(*this);
    }
}

void SKButton::releaseTouch() {
    // A release without a press before it stops here, so upHandler does not run for it.
    if (!markReleased()) return;
    face_->setScale(sc_);
    label_->setPosition({0, 0});
    if (litWhenPressed) setValue(0);
    if (upHandler) {
        Handler release = upHandler;
        release(*this);
    }
}

void SKButton::transmitValue() {
    const QBParam address = resolvedAddress();
    auto panel = mainlayer();
    // Address 0 stands for no parameter, so the value stays local to the button.
    if (address == 0 || !panel) return;
    button::sendValue(*panel, address, value_);
}

std::vector<sg::Node*> SKButton::blinkingParts() const { return {face_.get(), label_.get()}; }

}  // namespace tonvaro
