/*
 * Draws a button whose picture follows its style, skin and value, and turns touches into value
 * changes and handler calls. A touch goes through touchBegan to performTouch, or makes the button
 * the MIDI learn target instead; touchEnded leads to releaseTouch, which undoes the pressed look.
 * Changes of value, style and skin meet in redraw, which picks the face. update feeds blinking
 * values through the same setValue, so a blink changes the stored value too.
 */
#include "app/ui/widgets/RKButton.h"

#include <algorithm>
#include <cmath>

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/AppTouch.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "panel/controls/BlinkPhase.h"
#include "panel/controls/ButtonPress.h"
#include "panel/controls/ControlFontStyle.h"

namespace tonvaro {

namespace {

constexpr double kPressedScale = 0.97;
constexpr double kCaptionShare = 0.6;
constexpr double kDisabledOpacity = 0.4;

struct CaptionAnchors {
    double caption, above;
};
// Indexed by font style. Each style that controlFontStyle accepts needs an entry, since
// setFontStyle reads the table without a check of its own.
constexpr CaptionAnchors kAnchors[] = {{0.64, 0.5}, {0.5, 0.35}, {0.5, 0.4}, {0.5, 0.4}, {0.5, 0.4}};

// The face family of a style and how many values it shows.
const char* faceFamily(int32_t style) {
    switch (style) {
        case 2: return "buttonB";
        case 3: return "buttonP";
        case 4: return "buttonC";
        // Styles 0 and 1 share these pictures and differ in the caption colours set by redraw and
        // in the backing.
        default: return "buttonA";
    }
}

}  // namespace

RKButton::RKButton(std::shared_ptr<const sg::Clock> clock) : AppControl(std::move(clock)) {
    face_ = app::tavSprite(this, "buttonA0.png", {0, 0}, {0.5, 0.5});
    label_ = app::tavLabel("", "DINCondensed-Bold", 11, this, {0, 0});
    label_->setColor(sg::Color::black());
    label_->setZPosition(1);
    aboveLabel_ = app::tavLabel("", "DINCondensed-Bold", 10, this, {0, 15.5});
    aboveLabel_->setColor(app::rgbColor(225, 225, 225));
    aboveLabel_->setZPosition(1);
    setContentSize(face_->contentSize());
    redraw();
    setSkin(0);
}

void RKButton::setValue(int32_t value) {
    if (storeValue(value)) redraw();
}

void RKButton::redraw() {
    const bool fourFaces = style_ == 3 || style_ == 4;
    if (style_ == 0) label_->setColor(value_ == 0 ? sg::Color::black() : app::rgbColor(80, 50, 0));
    if (style_ == 1) label_->setColor(value_ == 0 ? app::rgbColor(200, 200, 200) : app::rgbColor(255, 220, 110));
    if (style_ < 0 || style_ > 4) return;
    // A value without a picture leaves the last face standing.
    if (fourFaces && (value_ < 0 || value_ > 3)) return;
    // Styles 3 and 4 have a face per value from 0 to 3, the others one for zero and one for the
    // rest. Style 3 with value 2 in a non-zero skin shows "buttonP2-2.png"; style 0 with value 5
    // in skin 0 shows "buttonA1.png".
    const int shown = fourFaces ? value_ : (value_ == 0 ? 0 : 1);
    faceFrame_ = std::string(faceFamily(style_)) + std::to_string(shown) + (skin() == 0 ? ".png" : "-2.png");
    app::showFrame(*face_, faceFrame_);
    setContentSize(face_->contentSize());
}

void RKButton::setStyle(int32_t style) {
    style_ = style;
    // Made once, on the first change to style 1, and kept when the style changes again.
    if (style == 1 && !backing_) {
        backing_ = app::tavRect(this, app::rgbColor(20, 20, 20), {-0.25, 0.25}, {0.5, 0.5}, {28, 15});
        backing_->setZPosition(-1);
    }
    if (style == 2 || style == 3) label_->setColor(sg::Color::white());
    if (style == 4) label_->setColor(sg::Color::black());
    if (style >= 0 && style <= 4) redraw();
}

void RKButton::setSkin(int32_t skin) {
    AppControl::setSkin(skin);
    redraw();
}

void RKButton::setFontStyle(int32_t style) {
    AppControl::setFontStyle(style);
    if (const auto font = controlFontStyle(style)) {
        label_->setFontName(font->fontName);
        label_->setFontSize(font->buttonCaptionSize);
        label_->setAnchorPoint({label_->anchorPoint().x, kAnchors[style].caption});
        aboveLabel_->setFontName(font->fontName);
        aboveLabel_->setFontSize(font->buttonUpperCaptionSize);
        aboveLabel_->setAnchorPoint({0.5, kAnchors[style].above});
    }
    // The new font changes the caption's width, so the text is set again to refit it.
    setText(text_);
}

void RKButton::setText(std::string text) {
    text_ = std::move(text);
    label_->setText(text_);
    label_->setXScale(1);
    const double width = label_->contentSize().width;
    const double room = face_->contentSize().width * kCaptionShare;
    // Captions wider than 60% of the face are narrowed, never stretched. On a face 50 wide the
    // room is 30, so a caption of 40 gets 0.75. An empty caption has no width and must not be
    // divided by.
    label_->setXScale(width > 0 ? std::min(1.0, room / width) : 1.0);
}

void RKButton::setAboveText(std::string text) {
    aboveText_ = std::move(text);
    aboveLabel_->setText(aboveText_);
}

void RKButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    face_->setAlpha(enabled ? 1 : kDisabledOpacity);
    if (!enabled) setValue(0);
}

// --- Blinking ---

void RKButton::setBlinkMode(int32_t mode) { switchBlinkMode(mode, mainlayer().get()); }

void RKButton::update() {
    if (blinkMode() != blinkphase::kFast && blinkMode() != blinkphase::kSlow) return;
    auto panel = mainlayer();
    if (!panel) return;
    // The phase comes from the panel's shared frame count, so buttons in the same mode blink
    // together.
    setValue(blinkphase::shownValue(blinkMode(), panel->frameCount(), panel->frameCountShift(), blinkMask_));
}

// --- Touches ---

bool RKButton::hits(sg::Point p) const {
    const sg::Size size = face_->contentSize();
    // The size is multiplied by the current scale, so the touch area shrinks and grows with the
    // drawn face.
    const button::Face face{app::screenPoint(face_->position()), size.width * face_->xScale(),
                            size.height * face_->yScale(), touchZone.width, touchZone.height};
    return button::hits(face, app::screenPoint(p));
}

bool RKButton::touchBegan(const sg::Touch& touch) {
    if (refusesTouch(parentBusy()) || !hits(touch.locationIn(*this))) return false;
    follow(touch.id());
    auto panel = mainlayer();
    // While learning is armed, the touch selects the button and doesn't press it: no value change
    // and no handler call.
    if (panel && button::armsLearn(panel->midiLearnArmed(), midiLearnCode)) {
        becomeLearnTarget();
        panel->setTurnLearnOff(false);
    } else {
        performTouch();
    }
    return true;
}

void RKButton::performTouch() {
    if (style_ == 0 || style_ == 1 || style_ == 4) face_->setScale(kPressedScale);
    markPressed();
    label_->setPosition({0, -0.5});
    button::pressValue(*this, [this] { return effectiveCode(); });
    // Runs after pressValue, so the handler finds the button's state already updated.
    if (handler) handler(*this);
}

bool RKButton::touchMoved(const sg::Touch& touch) {
    if (!follows(touch.id())) return false;
    if (swipeHandler && button::swipes(app::screenPoint(face_->position()), app::panelTouch(touch, *this).point))
        swipeHandler(*this);
    return true;
}

void RKButton::touchEnded(const sg::Touch& touch) {
    if (follows(touch.id())) releaseTouch();
}

void RKButton::releaseTouch() {
    // Stops a second release from calling upHandler twice.
    if (!markReleased()) return;
    face_->setScale(1);
    label_->setPosition({0, 0});
    // A button that is lit just while held goes dark before upHandler runs, so the handler reads
    // 0.
    if (litWhenPressed) setValue(0);
    if (upHandler) upHandler(*this);
}

void RKButton::transmitValue() {
    auto panel = mainlayer();
    if (parameter == 0 || !panel || !panel->engine()) return;
    button::sendValue(*panel, effectiveCode(), value_);
}

}  // namespace tonvaro
