/*
 * Lays out one list row and animates it: a label, an optional second line, an icon, a selection
 * bar and a button that slides in. Places are measured from the middle of the cell, so the left
 * edge lies at -cellW_ / 2. Text that is too wide is squeezed horizontally to textWidth_, and
 * creating the main text can be put off until renderLabel. The showing and hiding of the button
 * also moves and recolours the label.
 */
#include "app/ui/widgets/TAVCell.h"

#include <algorithm>
#include <cmath>

#include "app/ui/widgets/AppDrawing.h"
#include "panel/controls/CellLayout.h"
#include "platform/sg/Actions.h"

namespace tonvaro {

namespace {

constexpr double kBarOpacity = 0.8;
constexpr double kSlide = 0.25, kHide = 0.3;

}  // namespace

TAVCell::TAVCell(std::string text, const std::string* fontName, int fontSize, double width, double height)
    : string_(std::move(text)) {
    build(fontName, fontSize, width, height);
}

TAVCell::TAVCell(std::string text, std::string subText, const std::string* fontName, int fontSize, double width,
                 double height)
    : string_(std::move(text)) {
    subtext_ = true;
    build(fontName, fontSize, width, height);
    // Replaces the centred place from build. With font size 20 the main line sits at y = 10 and
    // the second at y = -10, in size 12.
    label_->setPosition({leftMargin_ - width / 2, fontSize / 2.0});
    sublabel_ = app::tavLabel(std::move(subText), fontName_, fontSize * 0.6, this, {leftMargin_ - width / 2, -fontSize / 2.0});
    sublabel_->setAnchorPoint(label_->anchorPoint());
    sublabel_->setColor(textColor_);
    squeeze(*sublabel_);
}

// Shared by both constructors. A negative height asks for deferred text: its absolute value
// becomes the cell height, and the label stays empty until renderLabel.
void TAVCell::build(const std::string* fontName, int fontSize, double width, double height) {
    setChildOrigin(sg::ChildOrigin::ContentCorner);
    setRotationConvention(sg::RotationConvention::ClockwiseDegrees);
    cellH_ = std::fabs(height);
    cellW_ = width;
    textWidth_ = width - 10;
    fontSize_ = fontSize;
    fontName_ = fontName ? *fontName : "HelveticaNeue-Medium";
    back_ = app::adopt(std::make_shared<sg::ColorRect>(app::rgbaColor(0, 50, 93, 204), sg::Size{width, cellH_}));
    back_->setPosition({-width / 2, -cellH_ / 2});
    back_->setZPosition(-1);
    back_->setHidden(true);
    addChild(back_);
    labelCreated_ = height >= 0;
    label_ = app::tavLabel(labelCreated_ ? string_ : "", fontName_, fontSize, this, {leftMargin_ - width / 2, 0});
    label_->setAnchorPoint({alignment_ == 1 ? 0.5 : 0.0, 0.5});
    if (labelCreated_) squeeze(*label_);
    label_->setColor(textColor_);
}

// The scale goes back to 1 first, so that text which fits again loses an earlier squeeze.
void TAVCell::squeeze(sg::Label& label) const {
    label.setXScale(1);
    if (const double scale = listcell::squeezedXScale(label.contentSize().width, textWidth_); scale != 1)
        label.setXScale(scale);
}

// Fills in the deferred text once; further calls do nothing. The squeeze has to wait until here
// because an empty label has no width to measure.
void TAVCell::renderLabel() {
    if (labelCreated_) return;
    label_->setText(string_);
    labelCreated_ = true;
    squeeze(*label_);
}

void TAVCell::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    back_->removeAllActions();
    const sg::Color text = selected ? selectedTextColor_ : textColor_;
    label_->setColor(text);
    if (sublabel_) sublabel_->setColor(text);
    back_->setHidden(!selected);
    if (selected) back_->setAlpha(kBarOpacity);
    if (!icon_) return;
    if (selected) {
        // The icon's own colour is saved before the black tint, as it could not be restored on
        // deselection otherwise.
        if (!iconColor_) iconColor_ = icon_->color();
        if (blackIcon_) icon_->setColor(sg::Color::black());
    } else if (blackIcon_ && iconColor_) {
        icon_->setColor(*iconColor_);
    }
}

void TAVCell::setEnabled(bool enabled) {
    enabled_ = enabled;
    label_->setAlpha(enabled ? 1 : 0.4);
}

void TAVCell::setTextColor(const sg::Color& color) {
    textColor_ = color;
    label_->setColor(color);
    if (sublabel_) sublabel_->setColor(color);
}

void TAVCell::setSelectionColor(const sg::Color& color) { back_->setColor(color); }

// 0 is left, 1 is centred and other values are right. Only the anchor changes, so the text shifts
// around an unchanged label position.
void TAVCell::setAlignment(uint8_t alignment) {
    alignment_ = alignment;
    label_->setAnchorPoint({alignment == 0 ? 0.0 : alignment == 1 ? 0.5 : 1.0, 0.5});
}

void TAVCell::setLeftMargin(double margin) {
    leftMargin_ = margin;
    // In a cell 200 wide, a margin of 10 puts the label at x = -90. With a second line the main
    // one is raised to leave room for it.
    label_->setPosition({margin - cellW_ / 2, subtext_ ? 0.4 * fontSize_ : 0.0});
    if (sublabel_) sublabel_->setPosition({margin - cellW_ / 2, -fontSize_ / 2.0});
    placeIcon();
}

// A right-aligned cell keeps its icon where it is.
void TAVCell::placeIcon() {
    if (!icon_) return;
    const double iw = icon_->contentSize().width;
    const double labelWidth = label_->textSize().width;
    if (alignment_ == 1)
        icon_->setPosition({listcell::iconXBeforeCentredText(leftMargin_ - cellW_ / 2, labelWidth, iw), 0});
    else if (alignment_ == 0)
        icon_->setPosition({listcell::iconXBeforeText(label_->position().x, iw), 0});
}

void TAVCell::setTextWidth(double width) {
    textWidth_ = width;
    squeeze(*label_);
    if (sublabel_) squeeze(*sublabel_);
}

// The bar can differ in height from the cell and stays centred on it: a height of 30 puts its
// lower edge at -15.
void TAVCell::setCursorHeight(double height) {
    cursorHeight_ = height;
    back_->setContentSize({cellW_, height});
    back_->setPosition({-cellW_ / 2, -height / 2});
}

// Replaces the current icon; null just removes it.
void TAVCell::setIcon(std::shared_ptr<sg::Sprite> icon) {
    if (icon_) icon_->removeFromParent();
    icon_ = std::move(icon);
    if (!icon_) return;
    const double iw = icon_->contentSize().width * icon_->xScale();
    icon_->setAnchorPoint({0.5, 0.5});
    if (alignment_ == 1) {
        icon_->setPosition({listcell::iconXBeforeCentredText(leftMargin_ - cellW_ / 2, label_->textSize().width, iw), 0});
    } else if (alignment_ == 0) {
        // Left-aligned text makes room for the icon. In a cell 200 wide, an icon 20 wide moves the
        // label right by 20, is itself centred at x = -85, and cuts a text width of 190 to 170.
        label_->setPosition({label_->position().x + iw / 2 + 10, label_->position().y});
        icon_->setPosition({-cellW_ / 2 + 5 + iw / 2, 0});
        setTextWidth(textWidth_ - (iw / 2 + 10));
    } else {
        icon_->setPosition({0, 0});
    }
    addChild(icon_);
}

void TAVCell::setOpacity(double opacity) {
    opacity_ = opacity;
    label_->setAlpha(opacity);
    if (sublabel_) sublabel_->setAlpha(opacity);
    // A running animation on the bar keeps control of its alpha.
    if (!back_->hasActions()) back_->setAlpha(kBarOpacity * opacity);
}

void TAVCell::setFixedPosition(sg::Point position) {
    fixedPosition_ = position;
    setPosition(position);
}

void TAVCell::showButton(const std::string& text) {
    using namespace sg::actions;
    if (showsButton()) return;
    auto button = app::adopt(std::make_shared<sg::ColorRect>(app::rgbaColor(200, 0, 40, 225),
                                                            sg::Size{listcell::kButtonShare * cellW_, cellH_}));
    button->setName("button");
    // The anchor is at the right edge, so the x values here and in the slide below refer to the
    // button's right side.
    button->setAnchorPoint({1, 0});
    button->setPosition({listcell::buttonHiddenX(cellW_), -cellH_ / 2});
    app::tavLabel(text, "ArialMT", 10, button.get(), {0.13 * cellW_, cellH_ / 2});
    addChild(button);
    button->run(moveTo({listcell::buttonShownX(cellW_), -cellH_ / 2}, kSlide).withTiming(sg::timing::exponentialOut));
    label_->setColor(selected_ ? app::rgbColor(255, 0, 0) : app::rgbColor(255, 80, 80));
    // Only a row without an icon moves its label; beside an icon the label stays in place and just
    // changes colour.
    if (!icon_) {
        label_->removeAllActions();
        label_->run(moveTo({listcell::labelXWithButton(leftMargin_, cellW_), label_->position().y}, kSlide)
                        .withTiming(sg::timing::exponentialOut));
    }
}

void TAVCell::hideButton() {
    using namespace sg::actions;
    if (sg::Node* button = childNamed("button")) {
        // Stops a slide-in that is still running, so that the two moves do not add up. The button
        // then leaves to the right by a full cell width and is removed only after the move.
        button->removeAllActions();
        button->run(sequence({moveBy({cellW_, 0}, kHide), sg::actions::removeFromParent()}));
    }
    label_->setColor(textColor_);
    if (enabled_ && !icon_) {
        label_->removeAllActions();
        label_->run(moveTo({listcell::labelX(leftMargin_, cellW_), label_->position().y}, kSlide)
                        .withTiming(sg::timing::exponentialOut));
    }
    // Overrides the plain colour set above, so that a selected row returns to its selected colour.
    if (selected_) label_->setColor(selectedTextColor_);
}

}  // namespace tonvaro
