/*
 * Builds a list row from child sprites and labels around an origin at the cell's centre, so the
 * left edge lies at −cellW_/2 and text starts at leftMargin_ − cellW_/2. The constructor makes the
 * bar and the labels, and the setters then move, recolour or squeeze them in place. Icon, margin
 * and text width are tied together: a left-aligned icon pushes the label right and narrows
 * textWidth_, which squeezes the text again. The action button is a child found by its name, and
 * that name is how showButton, hideButton and button() agree on whether one is showing.
 */
#include "plugin/ui/SKCell.h"

#include <cmath>

#include "panel/controls/CellLayout.h"
#include "platform/sg/Actions.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVEasing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {

namespace {

constexpr double kSlideTime = 0.25;
constexpr double kButtonHideTime = 0.3;
constexpr float kDisabledAlpha = 0.4f;
constexpr float kSelectionAlpha = 0.8f;
constexpr sg::Color kButtonColor{200 / 255.0, 0, 40 / 255.0, 225 / 255.0};
constexpr sg::Color kLabelRedSelected{1, 0, 0, 1};
constexpr sg::Color kLabelRedLight{1, 80 / 255.0, 80 / 255.0, 1};

// Alignment changes the anchor, not the position: a centred label has its middle at leftMargin_ −
// cellW_/2. In a cell 200 wide it stands in the cell's centre at margin 100.
sg::Point labelAnchor(int64_t alignment) { return alignment == 1 ? sg::Point{0.5, 0.5} : sg::Point{0, 0.5}; }

}  // namespace

// cellW_ and cellH_ must stay declared before contentSize_, which is initialised from them. The
// text gets 10 less than the cell's width, so 200 leaves 190.
SKCell::SKCell(std::string text, std::optional<std::string> subText, std::string fontName, int fontSize,
               float width, float height)
    : cellW_(width), cellH_(std::fabs(height)), textWidth_(width - 10), text_(std::move(text)),
      fontName_(fontName.empty() ? kDefaultFontName : std::move(fontName)), contentSize_{cellW_, cellH_} {
    back_ = tavRect(this, kSelectionColor, {-cellW_ / 2.0, -cellH_ / 2.0}, {0, 0}, {cellW_, cellH_});
    back_->setZPosition(-1);
    back_->setVisible(false);

    subtext_ = subText.has_value();
    // The sign of the height is a flag: −30 gives a cell 30 high whose main label starts empty. A
    // second line shows at once either way.
    labelCreated_ = height >= 0;
    const double left = leftMargin_ - cellW_ / 2.0;
    // With a second line the two labels sit half a font size above and below the centre: size 20
    // puts them at 10 and −10, the lower one at size 12.
    label_ = tavLabel(labelCreated_ ? text_ : std::string(), fontName_, static_cast<float>(fontSize),
                      {left, subtext_ ? fontSize / 2.0 : 0.0}, this);
    label_->setZPosition(1);
    label_->setAnchorPoint(labelAnchor(alignment_));
    squeeze(*label_);
    label_->setColor(textColor_);
    if (!subtext_) return;
    sublabel_ = tavLabel(*subText, fontName_, 0.6f * static_cast<float>(fontSize), {left, -fontSize / 2.0}, this);
    sublabel_->setZPosition(1);
    sublabel_->setAnchorPoint(labelAnchor(alignment_));
    squeeze(*sublabel_);
    sublabel_->setColor(textColor_);
}

std::shared_ptr<SKCell> SKCell::cellWithText(std::string text, std::string fontName, int fontSize, float width,
                                             float height) {
    return std::make_shared<SKCell>(std::move(text), std::nullopt, std::move(fontName), fontSize, width, height);
}

std::shared_ptr<SKCell> SKCell::cellWithText(std::string text, std::string subText, std::string fontName,
                                             int fontSize, float width, float height) {
    return std::make_shared<SKCell>(std::move(text), std::move(subText), std::move(fontName), fontSize, width,
                                    height);
}

void SKCell::squeeze(TAVLabel& label) const {
    // Back to full width first: when the text fits, the branch below is skipped, and a label
    // squeezed earlier would stay narrow.
    label.setXScale(1);
    if (const double scale = listcell::squeezedXScale(label.contentSize().width, textWidth_); scale != 1)
        label.setXScale(scale);
}

// The width as drawn: the label's content size leaves out its horizontal scale.
double SKCell::labelWidth() const { return label_->contentSize().width * label_->xScale(); }

void SKCell::renderLabel() {
    // An empty text leaves labelCreated_ false, so a text stored later can still be shown by
    // another call.
    if (labelCreated_ || text_.empty()) return;
    label_->setText(text_);
    labelCreated_ = true;
    // The constructor squeezed an empty label, so the real text has to be fitted here.
    squeeze(*label_);
}

void SKCell::setLabelColors(const sg::Color& color) {
    label_->setColor(color);
    if (sublabel_) sublabel_->setColor(color);
}

void SKCell::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    back_->removeAllActions();
    if (selected) {
        setLabelColors(selectedTextColor_);
        back_->setVisible(true);
        back_->setOpacity(kSelectionAlpha * alpha());
        if (!icon_) return;
        // Read once per icon, before it turns black. A later reading could take black for the
        // colour to restore.
        if (!iconColor_) iconColor_ = icon_->color();
        if (blackIcon_) icon_->setColor(sg::Color::black());
    } else {
        setLabelColors(textColor_);
        back_->setVisible(false);
        if (icon_ && blackIcon_ && iconColor_) icon_->setColor(*iconColor_);
    }
}

void SKCell::setEnabled(bool enabled) {
    enabled_ = enabled;
    label_->setOpacity(enabled ? 1.0 : kDisabledAlpha);
}

void SKCell::setAlignment(int64_t alignment) {
    alignment_ = alignment;
    // An icon is placed by the alignment in force when setIcon or setLeftMargin runs; one already
    // placed does not move here.
    label_->setAnchorPoint(labelAnchor(alignment));
}

void SKCell::setLeftMargin(float margin) {
    leftMargin_ = margin;
    // The label is placed afresh below, without an icon's shift, so the next left-aligned icon
    // must move it by its full shift.
    iconShift_ = 0;
    const double left = margin - cellW_ / 2.0;
    const double fontSize = label_->fontSize();
    label_->setPosition({left, subtext_ ? 0.4 * fontSize : 0.0});
    if (sublabel_) sublabel_->setPosition({left, -0.5 * fontSize});
    if (!icon_) return;
    const double iconWidth = icon_->frame().size.width;
    // A centred label's x is its middle, so its drawn width is needed to find where the text
    // begins; a left-aligned label's x is that edge itself.
    const double x = alignment_ == 1 ? listcell::iconXBeforeCentredText(left, labelWidth(), iconWidth)
                                     : listcell::iconXBeforeText(label_->position().x, iconWidth);
    icon_->setPosition({x, 0});
}

void SKCell::setTextWidth(float width) {
    textWidth_ = width;
    squeeze(*label_);
    if (sublabel_) squeeze(*sublabel_);
}

void SKCell::setIcon(std::shared_ptr<TAVSprite> icon) {
    if (icon_) icon_->removeFromParent();
    icon_ = std::move(icon);
    iconColor_.reset();  // the colour to restore is the new icon's own
    if (!icon_) return;
    if (alignment_ == 1)
        placeIconCentred();
    else
        placeIconBeforeLabel();
    addChild(icon_);
}

void SKCell::placeIconCentred() {
    const double iconWidth = icon_->frame().size.width * icon_->xScale();
    icon_->setPosition({listcell::iconXBeforeCentredText(leftMargin_ - cellW_ / 2.0, labelWidth(), iconWidth), 0});
}

// A first icon 20 wide has shift 20/2 + 10 = 20: the label moves right by 20 and the text width
// shrinks by 20. Replacing it with one 30 wide gives shift 25, so both change by just 5 more.
void SKCell::placeIconBeforeLabel() {
    const float iconWidth = static_cast<float>(icon_->contentSize().width * icon_->xScale());
    const float shift = iconWidth / 2 + 10;
    // Only the difference to an earlier icon's shift, so icons do not add up.
    const float delta = shift - iconShift_;
    iconShift_ = shift;
    label_->setPosition({label_->position().x + delta, label_->position().y});
    icon_->setPosition({-cellW_ / 2.0 + iconWidth / 2 + 5, 0});
    setTextWidth(textWidth_ - delta);
}

void SKCell::setTextColor(const sg::Color& color) {
    textColor_ = color;
    setLabelColors(color);
}

void SKCell::setSelectionColor(const sg::Color& color) { back_->setColor(color); }

void SKCell::setFixedPosition(sg::Point position) {
    fixedPosition_ = position;
    setPosition(position);
}

TAVSprite* SKCell::button() const { return dynamic_cast<TAVSprite*>(childNamed(kButtonName)); }

void SKCell::slideLabelTo(double x) {
    // Drops a slide still running, so that a quick show and hide do not pull the label two ways.
    label_->removeAllActions();
    label_->run(sg::actions::moveTo({x, label_->position().y}, kSlideTime).withTiming(tavExponentialEaseOut));
}

void SKCell::showButton(const std::string& text) {
    // While a button shows, a further call changes nothing, not even its text.
    if (button()) return;
    auto button = tavRect(this, kButtonColor, {listcell::buttonHiddenX(cellW_), -cellH_ / 2.0}, {1, 0},
                          {listcell::kButtonShare * cellW_, cellH_});
    button->setName(kButtonName);
    button->setZPosition(40);
    auto caption = tavLabel(text, "ArialMT", 10, {-0.13 * cellW_, cellH_ / 2.0}, button.get());
    caption->setZPosition(1);
    button->run(sg::actions::moveTo({listcell::buttonShownX(cellW_), -cellH_ / 2.0}, kSlideTime)
                    .withTiming(tavExponentialEaseOut));
    label_->setColor(selected_ ? kLabelRedSelected : kLabelRedLight);
    // With an icon the label stays put, as it would otherwise part from the icon; hideButton makes
    // the same exception.
    if (!icon_) slideLabelTo(listcell::labelXWithButton(leftMargin_, cellW_));
}

void SKCell::hideButton() {
    if (TAVSprite* button = this->button()) {
        // A button sliding out no longer counts as the cell's button, so a
        // new one can slide in at once and taps do not reach the old one.
        button->setName({});
        // Ends an unfinished slide in, so the way out starts from where the button is now.
        button->removeAllActions();
        button->run(sg::actions::sequence(
            {sg::actions::moveBy({cellW_, 0}, kButtonHideTime), sg::actions::removeFromParent()}));
    }
    // Reached without a button too, so the call also resets the label's colour. The selected
    // colour comes last and wins.
    label_->setColor(textColor_);
    if (enabled_ && !icon_) slideLabelTo(listcell::labelX(leftMargin_, cellW_));
    if (selected_) label_->setColor(selectedTextColor_);
}

// Follows position(), not fixedPosition_, so the box is right while the cell is away from its
// home.
sg::Rect SKCell::boundingBox() const {
    const sg::Point p = position();
    return {p.x - cellW_ / 2.0, p.y - cellH_ / 2.0, cellW_, cellH_};
}

}  // namespace tonvaro
