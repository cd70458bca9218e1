#include "plugin/ui/SKPad.h"

#include <algorithm>

#include "platform/sg/Actions.h"
#include "platform/sg/BlendMode.h"
#include "platform/sg/Timing.h"
#include "panel/controls/PadColors.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/TAVTouch.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

namespace {

constexpr double kFaceSide = 70.5;
// The face's rest position leans with the pad's distance from the panel's middle.
constexpr double kPanelMiddleX = 333, kLean = 0.006;
constexpr double kDarkFaceY = 4, kWhiteFaceY = 3;
constexpr double kPressedDepth = 0.75;  // of the rest offset, while pressed
constexpr double kTextZ = 10;
constexpr double kLedY = 46.25, kLedScale = 1.2, kLedUnlitOpacity = 0.15;
constexpr double kWhiteScale = 1.3;
constexpr double kWhiteUnlitOpacity = 0.2, kWhiteFade = 0.2;
constexpr double kBigLedFlickerOpacity = 0.85, kBigLedFlicker = 0.04;
constexpr double kKeyLabelRoom = 58;

sg::Color grey(double level, double alpha = 1) { return {level, level, level, alpha}; }
const sg::Color kFaceGrey = grey(0.8627);
const sg::Color kTextGrey = grey(0.667);
const sg::Color kWhiteBaseGrey = grey(0.5098);
const sg::Color kWhiteBaseDim = grey(0.392);

struct PadFont {
    const char* name;
    double size;
    bool numberAsImage;
};
constexpr std::array<PadFont, 5> kPadFonts{{
    {"DINCondensed-Bold", 10, true},
    {"RobotoCondensed-Regular", 11, true},
    {"HelveticaNeue", 10, false},
    {"TitilliumWeb-Regular", 11, false},
    {"HelveticaNeue", 10, false},
}};

// Pad modes in which a pad plays notes: trigger, keyboard, chords, slice.
bool padModePlaysNotes(int mode) { return mode == 1 || mode == 3 || mode == 5 || mode == 8; }
// Mute/solo, step edit and jump dim the white base.
bool padModeDimsWhiteBase(int mode) { return mode == 0 || mode == 2 || mode == 6; }

std::shared_ptr<TAVSprite> ledSprite(sg::Node* parent, const char* frame, double x) {
    auto led = tavSprite(parent, frame, {x, kLedY}, {0.5, 0.5});
    led->setScale(kLedScale);
    return led;
}

}  // namespace

SKPad::SKPad() {
    buildDarkPad();
    buildLeds();
    buildWhitePad();
    buildTexts();
    setPadColor(1);
    setPressed(false);
    reposition();
    hideLabel();
}

void SKPad::buildDarkPad() {
    pad_ = tavSprite(this, "drumpad0.png", {0, 0}, {0.5, 0.51});
    pad_->setScale(0.95);
    pad_->setZPosition(0);
    dn_ = tavSprite(this, "aupad.png", {0, 0}, {0.5, 0.515});
    dn_->setZPosition(1);
    glow_ = tavSprite(this, "drumpad2.png", {0, 0}, {0.5, 0.49});
    glow_->setOpacity(1);
    glow_->setZPosition(4);
    glow_->setVisible(false);
    face_ = tavSlice(this, "drumpad3.png", {0, 0}, {0.498, 0.5}, {0, 0});
    face_->setMarginHorizontal(0.4);
    face_->setMarginVertical(0.4);
    face_->setZPosition(5);
    face_->setColor(kFaceGrey);
}

void SKPad::buildLeds() {
    smallled0_ = ledSprite(this, "smallled0.png", -19);
    smallled0_->setOpacity(kLedUnlitOpacity);
    smallled_ = ledSprite(this, "smallled.png", -19);
    smallled_->setVisible(false);
    smallled_->sprite().setBlendMode(sg::BlendMode::Add);
    bigled0_ = ledSprite(this, "bigled0.png", 0);
    bigled0_->setOpacity(kLedUnlitOpacity);
    bigled_ = ledSprite(this, "bigled.png", 0);
    bigled_->setVisible(false);
    bigled_->sprite().setBlendMode(sg::BlendMode::Add);
}

void SKPad::buildWhitePad() {
    whitepad0_ = tavSprite(this, "whitepad0.png", {0, 2}, {0.5, 0.5});
    whitepad0_->setScale(kWhiteScale);
    whitepad0_->setVisible(false);
    whitepad0_->setColor(kWhiteBaseGrey);
    whitepad1_ = tavSprite(this, "whitepad1.png", {0, 2}, {0.5, 0.5});
    whitepad1_->setScale(kWhiteScale);
    whitepad1_->setVisible(false);
    whitepad2_ = tavSprite(whitepad1_.get(), "whitepad2.png", {0, 0}, {0.5, 0.5});
    whitepad2_->setOpacity(0.95);
}

void SKPad::buildTexts() {
    label_ = tavLabel("", "DINCondensed-Bold", 8, {0, 0}, this);
    label_->setAnchorPoint({0, 0});
    label_->setZPosition(kTextZ);
    label_->setColor(kTextGrey);
    keylabel_ = tavLabel("", "HelveticaNeue-Light", 11, {0, 2}, this);
    keylabel_->setZPosition(kTextZ);
    keylabel_->setColor(kTextGrey);
    keylabel_->setVisible(false);
    number_ = tavSprite(this, "n2.png", {-38, 50.25}, {0, 1});
    number_->setScale(1.2);
    number_->setZPosition(kTextZ);
    number_t_ = tavLabel("", "HelveticaNeue-Medium", 9, {-38, 49.25}, this);
    number_t_->setAnchorPoint({0, 1});
    number_t_->setZPosition(kTextZ);
    number_t_->setVisible(false);
}

void SKPad::setPosition(sg::Point position) {
    sg::Node::setPosition(position);
    reposition();
}

void SKPad::reposition() {
    face_->setContentSize({kFaceSide, kFaceSide});
    facePos_ = {(position().x - kPanelMiddleX) * kLean, whiteLook() ? kWhiteFaceY : kDarkFaceY};
    placeFace(pressed_ ? facePos_ * kPressedDepth : facePos_);
    if (whiteLook()) {
        label_->setPosition({-32, -30});
        keylabel_->setPosition({0, 2});
    }
}

// Face, glow and rim go to `at`; in the dark look the texts follow the face.
void SKPad::placeFace(sg::Point at) {
    face_->setPosition(at);
    glow_->setPosition(at);
    dn_->setPosition(at);
    if (whiteLook()) return;
    keylabel_->setPosition(at);
    const sg::Size size = face_->contentSize();
    label_->setPosition({at.x - 0.5 * size.width + 7, at.y - 0.41 * size.height});
}

void SKPad::setPressed(bool pressed) {
    pressed_ = pressed;
    placeFace(pressed ? facePos_ * kPressedDepth : facePos_);
}

void SKPad::setPadColor(int32_t color) {
    if (color <= 0 || color >= kPadColorCount || color == padColor_) return;
    padColor_ = color;
    color_ = (whiteLook() ? padColorsWhite() : partColors())[size_t(color)];
    if (whiteLook()) whitepad1_->setColor(color_);
    setPadON(padON_);
    dn_->setColor(color_);
}

void SKPad::setPadON(bool on) {
    padON_ = on;
    if (!mainlayer()) return;
    if (whiteLook())
        lightWhite(on);
    else
        lightDark(on);
}

void SKPad::lightDark(bool on) {
    if (on) {
        dn_->removeAllActions();
        dn_->setColor(color_);
    } else if (!dn_->hasActions()) {
        dn_->setColor(partColors()[0]);
    }
    glow_->setVisible(on);
    face_->setColor(on ? sg::Color::white() : kFaceGrey);
}

// Lit, the coloured surface shows fully; unlit it sinks back to a faint
// tint over the grey base, fading in the note-playing modes.
void SKPad::lightWhite(bool on) {
    if (on) {
        whitepad1_->removeAllActions();
        whitepad2_->removeAllActions();
        whitepad1_->setVisible(true);
        whitepad1_->setOpacity(1);
        whitepad2_->setOpacity(1);
        return;
    }
    auto panel = mainlayer();
    const int mode = panel->padMode();
    whitepad0_->setColor(padModeDimsWhiteBase(mode) ? kWhiteBaseDim : kWhiteBaseGrey);
    if (whitepad1_->hasActions() || whitepad1_->opacity() != 1) return;
    if (padModePlaysNotes(mode)) {
        whitepad1_->run(sg::actions::fadeTo(kWhiteUnlitOpacity, kWhiteFade).withTiming(sg::timing::easeInOut));
        whitepad2_->run(sg::actions::fadeOut(kWhiteFade).withTiming(sg::timing::easeInOut));
    } else {
        whitepad1_->setOpacity(kWhiteUnlitOpacity);
        whitepad2_->setOpacity(0);
    }
}

void SKPad::setBigON(bool on) {
    bigON_ = on;
    bigled_->removeAllActions();
    bigled_->setOpacity(1);
    bigled_->setVisible(on);
    if (!on) return;
    using namespace sg::actions;
    bigled_->run(repeatForever(sequence({fadeTo(kBigLedFlickerOpacity, kBigLedFlicker), fadeTo(1, kBigLedFlicker)})));
}

void SKPad::setSmallON(bool on) {
    smallON_ = on;
    smallled_->setVisible(on);
}

void SKPad::setStyle(int32_t style) {
    style_ = style != 0 ? 1 : 0;
    const bool white = whiteLook();
    whitepad0_->setVisible(white);
    whitepad1_->setVisible(white);
    for (TAVSprite* dark : {dn_.get(), face_.get(), pad_.get()}) dark->setVisible(!white);
    glow_->setVisible(!white && padON_);
    if (white) {
        whitepad1_->setOpacity(kWhiteUnlitOpacity);
        whitepad2_->setOpacity(0);
        label_->setColor(sg::Color::black().withAlpha(0.7));
        keylabel_->setColor(sg::Color::black());
        keylabel_->setOpacity(0.8);
    } else {
        label_->setColor(kTextGrey);
        keylabel_->setColor(kTextGrey);
        keylabel_->setOpacity(1);
    }
    setPadON(padON_);
    const int32_t color = padColor_;
    padColor_ = 0;
    setPadColor(color);
    reposition();
}

void SKPad::setFontStyle(int32_t style) {
    if (style >= 0 && style < int32_t(kPadFonts.size())) {
        fontStyle_ = style;
        const PadFont& font = kPadFonts[size_t(style)];
        label_->setFontName(font.name);
        label_->setFontSize(font.size);
        number_->setVisible(font.numberAsImage);
        number_t_->setVisible(!font.numberAsImage);
    }
    reposition();
}

// Pads are counted from 1 on the panel, as the parts are everywhere else.
void SKPad::setTag(int32_t tag) {
    tag_ = tag;
    const std::string number = std::to_string(tag + 1);
    number_->setSpriteFrame("n" + number + ".png");
    number_t_->setText(number);
}

void SKPad::setText(std::string text) {
    text_ = std::move(text);
    label_->setText(text_);
}

void SKPad::showLabel() { label_->setVisible(true); }

void SKPad::hideLabel() { label_->setVisible(false); }

void SKPad::setKeyLabel(const std::optional<std::string>& text) {
    if (!text) {
        keylabel_->setVisible(false);
        return;
    }
    keylabel_->setVisible(true);
    keylabel_->setXScale(1);
    keylabel_->setText(*text);
    const double width = keylabel_->contentSize().width;
    if (width > kKeyLabelRoom) keylabel_->setXScale(kKeyLabelRoom / width);
}

PadArea SKPad::touchArea() const {
    const sg::Rect box = pad_->boundingBox();
    return {screenPoint(box.origin), box.size.width, box.size.height};
}

bool SKPad::touchBegan(const TAVTouch& touch) {
    const std::optional<ScreenPoint> across = touch_.begin(touch.panelTouch(*this), touchArea());
    if (!across) return false;
    setPressed(true);
    if (handlerDown) {
        DownHandler down = handlerDown;  // the handler may replace itself
        down(*this, across->x, across->y);
    }
    return true;
}

bool SKPad::touchMoved(const TAVTouch& touch) {
    return touch_.move(touch.panelTouch(*this), touchArea(), [this] { letGo(); });
}

void SKPad::touchEnded(const TAVTouch& touch) {
    if (touch_.end(touch.hash())) letGo();
}

void SKPad::releaseTouch() {
    if (touch_.release()) letGo();
}

void SKPad::letGo() {
    setPressed(false);
    if (!handlerUp) return;
    UpHandler up = handlerUp;
    up(*this);
}

}  // namespace tonvaro
