/*
 * Draws text through an inner label and keeps that label placed by the node's anchor. The text and
 * font setters store the logical value, pass it on, call reposition, since width or cap height may
 * have changed, and drop the cached box. Colour changes neither, so it needs no such step.
 */
#include "plugin/ui/TAVLabel.h"

#include "platform/sg/TextContext.h"

namespace tonvaro {

namespace {
// Text is laid out at this multiple of the font size and scaled back down.
constexpr double kOversampling = 2;
}  // namespace

TAVLabel::TAVLabel() : label_(std::make_shared<sg::Label>()) {
    label_->setVerticalAlignment(sg::Label::VerticalAlignment::Baseline);
    label_->setHorizontalAlignment(sg::Label::HorizontalAlignment::Left);
    label_->setScale(1 / kOversampling);
    label_->setFontSize(fontSize_ * kOversampling);
    label_->setColor(color_);
    // The base class's addChild, because this class's own would put the inner label into itself.
    sg::Node::addChild(label_);
    sg::Node::setAnchorPoint({0.5, 0.5});
    reposition();
}

std::shared_ptr<TAVLabel> TAVLabel::labelWithString(std::string text, std::string fontName, double fontSize) {
    auto label = std::make_shared<TAVLabel>();
    label->setText(std::move(text));
    label->setFontName(std::move(fontName));
    label->setFontSize(fontSize);
    return label;
}

void TAVLabel::setText(std::string text) {
    text_ = std::move(text);
    label_->setText(text_);
    reposition();
    boundingBox_.reset();
}

void TAVLabel::setFontName(std::string name) {
    fontName_ = std::move(name);
    label_->setFontName(fontName_);
    reposition();
    boundingBox_.reset();
}

void TAVLabel::setFontSize(double size) {
    fontSize_ = size;
    label_->setFontSize(size * kOversampling);
    reposition();
    boundingBox_.reset();
}

void TAVLabel::setColor(const sg::Color& color) {
    color_ = color;
    label_->setColor(color);
}

void TAVLabel::setAnchorPoint(sg::Point anchor) {
    sg::Node::setAnchorPoint(anchor);
    reposition();
}

void TAVLabel::setScale(double scale) {
    sg::Node::setScale(scale, scale);
    reposition();
    boundingBox_.reset();
}

sg::Size TAVLabel::contentSize() const { return label_->frame().size; }

sg::Rect TAVLabel::boundingBox() {
    if (!boundingBox_) boundingBox_ = accumulatedFrame();
    return *boundingBox_;
}

void TAVLabel::addChild(std::shared_ptr<sg::Node> child) {
    // Children live in the inner label's space, so its scale of one half applies to them too.
    label_->addChild(std::move(child));
    boundingBox_.reset();
}

void TAVLabel::removeAllChildren() {
    label_->removeAllChildren();
    boundingBox_.reset();
}

// The inner label sits on its baseline; lowering it by half the cap height
// puts the middle of the capitals on the node's position at anchor 0.5.
void TAVLabel::reposition() {
    sg::Point anchor = anchorPoint();
    float width = float(label_->frame().size.width);
    // Asked at the logical size, as the offset lies in this node's space, outside the inner
    // label's scale. With anchor (0.5, 0.5), width 40 and cap height 7 the label goes to (-20,
    // -3.75).
    float capHeight = float(sg::TextContext::shared().capHeight(fontName_, fontSize_));
    label_->setPosition({-anchor.x * width, -anchor.y * capHeight - 0.25});
}

}  // namespace tonvaro
