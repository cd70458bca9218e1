/*
 * Builds one pad out of sprites, labels and a line-drawn outline, then switches between a drum
 * look and a white look by hiding one set and showing the other. Lit state, pad colour and look
 * all end in applyLitState, which reads the panel's pad mode to decide whether a pad fades or goes
 * dark at once. The outline cannot be recoloured in place, so a new colour, look or position goes
 * through reposition, which clears and redraws it. Touches are filtered by touch_; an accepted one
 * lowers the face and calls handlerDown, and letGo raises it and calls handlerUp.
 */
#include "app/ui/widgets/RKPad.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/AppTouch.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "panel/controls/PadColors.h"
#include "platform/sg/Actions.h"
#include "platform/sg/BlendMode.h"

namespace tonvaro {

namespace {

constexpr sg::Point kCentre{0.5, 0.5};
// Tint of a dark drum face. A lit face is tinted white instead, which makes it brighter than the
// unlit grey.
const sg::Color kUnlitFace = sg::Color::rgb8(220, 220, 220);
// The drum look's labels sit on the light rubber face: a darker grey than
// the face keeps them legible.
const sg::Color kLabelGrey = sg::Color::rgb8(85, 85, 85);
// Both are in seconds: the wait before the drum outline turns dark, and the fade of the white
// look's lit layer.
constexpr double kOutlineFade = 0.0667, kWhiteFade = 0.2;

// Pad modes whose pads fade out when they go dark: trigger, keys, chords, slice.
bool fadesOut(int padMode) { return padMode == 1 || padMode == 3 || padMode == 5 || padMode == 8; }

// One font choice for the pad's text. anchorY evens out the vertical placement between fonts, and
// numberAsText picks the numberText_ label over the number_ sprite for the pad number.
struct PadFont {
    const char* name;
    double size, anchorY;
    bool numberAsText;
};
// Indexed directly by the font style, so the row order matters, and the range check in
// setFontStyle must change along with the number of rows.
constexpr PadFont kPadFonts[] = {
    {"DINCondensed-Bold", 10, 0, false},     {"RobotoCondensed-Regular", 11, 0, false},
    {"HelveticaNeue", 10, -0.1, true},       {"TitilliumWeb-Regular", 11, 0.1, true},
    {"HelveticaNeue", 10, -0.1, true},
};

}  // namespace

// Creates the parts of both looks at once, so that setStyle only has to hide, show and recolour
// them. Widths on phones are about half those on tablets while heights stay the same.
RKPad::RKPad(WidgetDevice device) : device_(device), tablet_(device.tablet) {
    const bool tablet = tablet_;
    setChildOrigin(sg::ChildOrigin::ContentCorner);
    setRotationConvention(sg::RotationConvention::ClockwiseDegrees);
    pad_ = app::tavSprite(this, "drumpad0.png", {0, 0}, kCentre);
    pad_->setXScale(tablet ? 1 : 0.51);
    dn_ = app::adopt(std::make_shared<sg::DrawNode>());
    addChild(dn_);
    glow2_ = app::tavSprite(this, "drumpad1.png", {0, 0}, kCentre);
    glow2_->setXScale(tablet ? 0.98 : 0.49);
    glow2_->setHidden(true);
    glow_ = app::tavSprite(this, "drumpad2.png", {0, 0}, {0.5, 0.49});
    glow_->setXScale(tablet ? 1 : 0.5);
    glow_->setHidden(true);
    face_ = app::tavSprite(this, "drumpad3.png", {0, 0}, {0.498, 0.5});
    face_->setCenterRect({0.1, 0.1, 0.8, 0.8});
    face_->setColor(kUnlitFace);
    const sg::Point smallAt{tablet ? -19.0 : -6.0, 46.25}, bigAt{tablet ? 0.0 : 4.0, 46.25};
    smallled0_ = app::tavSprite(this, "smallled0.png", smallAt, kCentre);
    smallled_ = app::tavSprite(this, "smallled.png", smallAt, kCentre);
    bigled0_ = app::tavSprite(this, "bigled0.png", bigAt, kCentre);
    bigled_ = app::tavSprite(this, "bigled.png", bigAt, kCentre);
    for (auto* led : {smallled0_.get(), smallled_.get(), bigled0_.get(), bigled_.get()}) led->setScale(1.2);
    if (!tablet)
        for (auto* led : {bigled0_.get(), bigled_.get()}) led->setXScale(1.2 * 0.4);
    // These two dim sprites stay visible beneath the lit ones, so an LED that is off can still be
    // seen.
    smallled0_->setAlpha(0.15);
    bigled0_->setAlpha(0.15);
    for (auto* on : {smallled_.get(), bigled_.get()}) {
        on->setBlendMode(sg::BlendMode::Add);
        on->setHidden(true);
    }
    whitepad0_ = app::tavSprite(this, "whitepad0.png", {0, 2}, kCentre);
    whitepad0_->setScale(1.3 * (tablet ? 1 : 0.53), 1.3);
    whitepad0_->setColor(app::rgbColor(130, 130, 130));
    whitepad0_->setHidden(true);
    whitepad1_ = app::tavSprite(this, "whitepad1.png", {0, 2}, kCentre);
    whitepad1_->setScale(1.3 * (tablet ? 1 : 0.53), 1.3);
    whitepad1_->setHidden(true);
    // As a child of whitepad1_ it is hidden and scaled along with it, which is why setStyle never
    // hides it itself.
    whitepad2_ = app::tavSprite(whitepad1_.get(), "whitepad2.png", {0, 0}, {0, 0});
    whitepad2_->setAlpha(0.95);
    label_ = app::tavLabel("", "DINCondensed-Bold", 10, this, {0, 0});
    label_->setColor(kLabelGrey);
    label_->setAnchorPoint({tablet ? 0.0 : 0.5, 0});
    label_->setHidden(true);
    keylabel_ = app::tavLabel("", "HelveticaNeue-Light", 11, this, {0, 2});
    keylabel_->setColor(kLabelGrey);
    keylabel_->setHidden(true);
    number_ = app::tavSprite(this, "n1.png", {tablet ? -38.0 : -22.0, 50}, {0, 1});
    number_->setScale(1.2 * (tablet ? 1 : 0.85), 1.2);
    numberText_ = app::tavLabel("1", "HelveticaNeue-Medium", 9, this, {tablet ? -38.0 : -22.0, 52});
    numberText_->setAnchorPoint({0, 1});
    numberText_->setHidden(true);
    // A notched phone's wider screen gives every pad a little more width.
    if (device.notchedPhone) setXScale(1.05);
    // No panel is attached yet, so the pad mode reads as 0 and the first unlit outline is drawn
    // without a delay. Index 1 is accepted because padColor_ starts at 0.
    setPadColor(1);
    setPressed(false);
    reposition();
    hideLabel();
}

std::array<sg::Node*, 4> RKPad::faceParts() const { return {face_.get(), glow_.get(), glow2_.get(), dn_.get()}; }

// The slant of the pad's side depends on x, so a move has to redraw the outline.
void RKPad::setPosition(sg::Point position) {
    sg::Node::setPosition(position);
    reposition();
}

// Recomputes all geometry from the position, the look and pressed_. The outline is 68 by 68 on a
// tablet and 35 by 68 on a phone; the face is 79.9 wide on a tablet (2.35 * 34) and 47.25 on a
// phone (2.7 * 17.5).
void RKPad::reposition() {
    const double h = tablet_ ? 34 : 17.5;
    dn_->clear();
    const double faceWidth = tablet_ ? 2.35 * h : 2.7 * h;
    const double faceHeight = 79.9;
    // The content size is given before scaling, so dividing by the x scale makes the drawn width
    // come out as faceWidth.
    face_->setContentSize({faceWidth / face_->xScale(), faceHeight});
    const sg::Color white = outlineColor_;
    const double r = border_;
    dn_->drawSegment({h, 34}, {h, -34}, r, white);
    dn_->drawSegment({h, -34}, {-h, -34}, r, white);
    dn_->drawSegment({-h, -34}, {-h, 34}, r, white);
    dn_->drawSegment({-h, 34}, {h, 34}, r, white);
    // The pad's lower side, seen a little from the side on a tablet.
    const double d = tablet_ ? (position().x - 333) * 0.012 : 0;
    if (d >= 0) {
        // The lower edge is offset by (-d, -3), the opposite of the outline node's own raised
        // position (d, 3). On a raised pad it therefore lies on the unshifted rectangle: (h - d,
        // -37) lands on (h, -34).
        dn_->drawSegment({h, -34}, {h - d, -37}, r, white);
        dn_->drawSegment({h - d, -37}, {-d - h, -37}, r, white);
        dn_->drawSegment({-d - h, -37}, {-d - h, 31}, r, white);
        dn_->drawSegment({-d - h, 31}, {-h, 34}, r, white);
    } else {
        dn_->drawSegment({-h, -34}, {-h - d, -37}, r, white);
        dn_->drawSegment({-h - d, -37}, {h - d, -37}, r, white);
        dn_->drawSegment({h - d, -37}, {h - d, 31}, r, white);
        dn_->drawSegment({h - d, 31}, {h, 34}, r, white);
    }
    // A held pad stays lowered through a redraw, at three quarters of the raised offset: (1.2, 3)
    // becomes (0.9, 2.25). Without the check, a colour change during a press would lift the face.
    facePos_ = {d, 3};
    for (sg::Node* n : faceParts()) n->setPosition(pressed_ ? sg::Point{facePos_.x * 0.75, facePos_.y * 0.75} : facePos_);
    // The white look's labels have fixed places, while the drum look's labels sit on the face and
    // must be placed after it has moved.
    if (style_ != 0) {
        label_->setPosition({tablet_ ? -32.0 : 0.0, device_.notchedPhone ? -30.0 : -33.0});
        keylabel_->setPosition({0, 2});
    } else {
        keylabel_->setPosition(facePos_);
        placeDrumLabels(face_->position());
    }
}

// Puts the text near the face's lower edge, 32.76 below its centre. On a tablet the label is
// anchored at its left end and starts 10 inside the face, at x = -29.95 from the centre; on a
// phone it is centred.
void RKPad::placeDrumLabels(sg::Point face) {
    const double faceWidth = tablet_ ? 2.35 * 34 : 2.7 * 17.5;
    label_->setPosition({face.x + (tablet_ ? 10 - faceWidth / 2 : 0), face.y - 0.41 * 79.9});
}

// Moves the face parts, and in the drum look the labels with them. In the white look those parts
// are hidden and the labels stay where they are, so a press alone shows no movement.
void RKPad::setPressed(bool pressed) {
    const sg::Point at = pressed ? sg::Point{facePos_.x * 0.75, facePos_.y * 0.75} : facePos_;
    for (sg::Node* n : faceParts()) n->setPosition(at);
    if (style_ == 0) {
        placeDrumLabels(at);
        keylabel_->setPosition(at);
    }
    pressed_ = pressed;
}

// Zero is the drum look and any other value the white one. The order matters: visibility and
// alphas are reset first, then the lit state, the colour and the label places are derived from
// them.
void RKPad::setStyle(int32_t style) {
    style_ = style;
    const bool white = style != 0;
    whitepad0_->setHidden(!white);
    whitepad1_->setHidden(!white);
    // Going back to the drum look also unhides the glows here; applyLitState below hides them
    // again if the pad is dark.
    for (sg::Node* n : faceParts()) n->setHidden(white);
    pad_->setHidden(white);
    if (white) {
        // An alpha below 1 tells applyLitState that the white layer is already dark, so a dark pad
        // starts no fade; a lit pad is raised to 1 there.
        whitepad1_->setAlpha(0.2);
        whitepad2_->setAlpha(0);
        label_->setColor(sg::Color::black());
        label_->setAlpha(0.7);
        keylabel_->setColor(sg::Color::black());
        keylabel_->setAlpha(0.8);
        glow_->setHidden(true);
        glow2_->setHidden(true);
    } else {
        label_->setColor(kLabelGrey);
        label_->setAlpha(1);
        keylabel_->setColor(kLabelGrey);
        keylabel_->setAlpha(1);
    }
    applyLitState();
    const int32_t index = padColor_;
    padColor_ = 0;  // forces the colour from the new look's palette
    setPadColor(index);
    reposition();
}

void RKPad::setFontStyle(int32_t style) {
    fontStyle_ = style;
    // A style outside the table is remembered, but the current font and number form stay.
    if (style < 0 || style > 4) return reposition();
    const PadFont& f = kPadFonts[style];
    label_->setFontName(f.name);
    label_->setFontSize(f.size);
    // Only the vertical anchor comes from the table; the horizontal one keeps the text
    // left-aligned on tablets and centred on phones.
    label_->setAnchorPoint({label_->anchorPoint().x, f.anchorY});
    number_->setHidden(f.numberAsText);
    numberText_->setHidden(!f.numberAsText);
    reposition();
}

// Index 0 is refused because entry 0 of the part palette serves as the unlit outline colour. An
// unchanged index returns early, which is why setStyle zeroes padColor_ before calling.
void RKPad::setPadColor(int32_t index) {
    if (index == 0 || index == padColor_ || index < 0 || index >= kPadColorCount) return;
    padColor_ = index;
    color_ = style_ != 0 ? padColorsWhite()[size_t(index)] : partColors()[size_t(index)];
    if (style_ != 0) whitepad1_->setColor(color_);
    // Sets the same lit state again so that a lit pad's glow and outline take the new colour.
    setPadON(padON_);
}

int RKPad::panelPadMode() const {
    auto panel = mainlayer();
    return panel ? panel->padMode() : 0;
}

void RKPad::setPadON(bool on) {
    padON_ = on;
    applyLitState();
}

void RKPad::setOutlineColor(const sg::Color& color) {
    outlineColor_ = color;
    reposition();
}

// Brings the visible parts in line with padON_, the look and the panel's mode. It may be called
// repeatedly with nothing changed, so the dark branches check for a fade already running before
// starting one.
void RKPad::applyLitState() {
    using namespace sg::actions;
    const bool fades = fadesOut(panelPadMode());
    if (style_ == 0) {
        if (padON_) {
            // Cancels a pending dark step, which would otherwise turn the outline of a newly lit
            // pad dark a moment later.
            dn_->removeAllActions();
            glow2_->setColor(color_);
            setOutlineColor(color_);
            glow2_->setHidden(false);
            glow_->setHidden(false);
            face_->setColor(sg::Color::white());
            return;
        }
        // A waiting dark step is left to finish; adding another on each call would keep putting it
        // off. The glows and the face below go dark at once in either case.
        if (!dn_->hasActions()) {
            const sg::Color unlit = partColors()[0];
            // The outline's fade is four frames long: it steps at the end.
            if (fades)
                dn_->run(sequence({wait(kOutlineFade), call([this, unlit] { setOutlineColor(unlit); })}));
            else
                setOutlineColor(unlit);
        }
        glow2_->setHidden(true);
        glow_->setHidden(true);
        face_->setColor(kUnlitFace);
        return;
    }
    if (padON_) {
        whitepad1_->removeAllActions();
        whitepad2_->removeAllActions();
        whitepad1_->setHidden(false);
        whitepad1_->setAlpha(1);
        whitepad2_->setAlpha(1);
        return;
    }
    const int mode = panelPadMode();
    // The base shade follows the mode and is set before the early return, so that a pad that is
    // already dark also picks up a mode change.
    whitepad0_->setColor(mode == 0 || mode == 2 || mode == 6 ? app::rgbColor(100, 100, 100)
                                                             : app::rgbColor(130, 130, 130));
    // Full alpha marks a layer that was lit until now. The first call after going dark starts the
    // fade; a second one finds the action running, and later ones find alpha 0.2, so both return
    // here.
    if (whitepad1_->hasActions() || whitepad1_->alpha() < 1) return;
    if (fades) {
        whitepad1_->run(fadeTo(0.2, kWhiteFade).withTiming(sg::timing::sineInOut));
        whitepad2_->run(fadeOut(kWhiteFade).withTiming(sg::timing::sineInOut));
    } else {
        whitepad1_->setAlpha(0.2);
        whitepad2_->setAlpha(0);
    }
}

// A lit LED flickers between alpha 0.85 and 1 in a cycle of 0.08 s. Alpha is set back to 1 because
// a stopped flicker can leave it in between.
void RKPad::setBigON(bool on) {
    using namespace sg::actions;
    bigON_ = on;
    bigled_->removeAllActions();
    bigled_->setAlpha(1);
    bigled_->setHidden(!on);
    if (on) bigled_->run(repeatForever(sequence({fadeTo(0.85, 0.04), fadeTo(1, 0.04)})));
}

void RKPad::setSmallON(bool on) {
    smallON_ = on;
    smallled_->setHidden(!on);
}

// Tags count from 0 while the display counts from 1: tag 0 shows "n1.png" and "1". Both forms are
// kept up to date so that setFontStyle can switch between them.
void RKPad::setTag(int32_t tag) {
    tag_ = tag;
    app::showFrame(*number_, "n" + std::to_string(tag + 1) + ".png");
    numberText_->setText(std::to_string(tag + 1));
}

void RKPad::setText(std::string text) {
    text_ = std::move(text);
    label_->setText(text_);
    label_->setXScale(1);
    if (tablet_) return;
    const double width = label_->contentSize().width;
    // Phones squeeze text wider than 32 and never stretch it: a width of 40 gives 0.8, a width of
    // 20 stays at 1. Empty text has no width and must not be divided by.
    if (width > 0) label_->setXScale(std::min(1.0, 32 / width));
}

void RKPad::setKeyLabel(const std::string* text) {
    if (!text) {
        keylabel_->setHidden(true);
        return;
    }
    keylabel_->setText(*text);
    keylabel_->setHidden(false);
    keylabel_->setXScale(1);
    const double width = keylabel_->contentSize().width;
    // The key label is squeezed on both devices; on a tablet a width of 75 gives 60 / 75 = 0.8.
    const double room = tablet_ ? 60 : 30;
    if (width > 0) keylabel_->setXScale(std::min(1.0, room / width));
}

// --- Touches ---

PadArea RKPad::touchArea() const {
    // The base sprite does not move with the press, so the touch area stays still while the face
    // sinks. Its frame is used in the white look too, where the sprite itself is hidden.
    const sg::Rect box = pad_->frame();
    return {app::screenPoint(box.origin), box.size.width, box.size.height};
}

bool RKPad::touchBegan(const sg::Touch& touch) {
    const std::optional<ScreenPoint> across = touch_.begin(app::panelTouch(touch, *this), touchArea());
    if (!across) return false;
    // The pad is marked pressed before the handler runs, so code called from the handler already
    // sees it as held.
    setPressed(true);
    if (handlerDown) handlerDown(*this, across->x, across->y);
    return true;
}

bool RKPad::touchMoved(const sg::Touch& touch) {
    // The tracker can end the hold during a move; it then calls letGo through the callback, and
    // the face rises before the finger is lifted.
    return touch_.move(app::panelTouch(touch, *this), touchArea(), [this] { letGo(); });
}

void RKPad::touchEnded(const sg::Touch& touch) {
    if (touch_.end(touch.id())) letGo();
}

// Ends a hold without a touch event; the up handler runs only if touch_ reports that something was
// released.
void RKPad::releaseTouch() {
    if (touch_.release()) letGo();
}

void RKPad::letGo() {
    // Cleared first, so that the up handler no longer counts this pad among the held ones.
    setPressed(false);
    if (handlerUp) handlerUp(*this);
}

}  // namespace tonvaro
