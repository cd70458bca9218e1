#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sg/Color.h"
#include "platform/sg/Label.h"
#include "platform/sg/Node.h"

namespace tonvaro {

// A text node over an inner label that lays the text out at twice the font
// size and is scaled by one half, so it stays sharp. The inner label sits on
// its baseline, left-aligned, placed so that the anchor point (0.5, 0.5 by
// default) centres the text horizontally and puts the middle of its capitals
// on the node's position. Text with line breaks shows as several lines.
class TAVLabel : public sg::Node {
public:
    TAVLabel();

    static std::shared_ptr<TAVLabel> labelWithString(std::string text, std::string fontName, double fontSize);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Empty: the inner label's default face.
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    sg::Color color() const { return color_; }
    void setColor(const sg::Color& color);
    sg::Color fontColor() const { return color_; }
    void setFontColor(const sg::Color& color) { setColor(color); }

    sg::Point anchorPoint() const { return sg::Node::anchorPoint(); }
    void setAnchorPoint(sg::Point anchor);
    // Scales the node, places the text again and drops the bounding box.
    void setScale(double scale);
    double opacity() const { return alpha(); }
    void setOpacity(double opacity) { setAlpha(opacity); }
    bool visible() const { return !isHidden(); }
    void setVisible(bool visible) { setHidden(!visible); }

    // The text's size at the logical font size (the inner label's frame).
    sg::Size contentSize() const override;
    // How many lines the inner label shows.
    int lineCount() const { return label_->lineCount(); }
    // The accumulated frame of the node and its children in the parent's
    // space, cached until the text, font, scale or children change (moving
    // the label keeps the cached box).
    sg::Rect boundingBox();

    // Children are those of the inner label.
    void addChild(std::shared_ptr<sg::Node> child) override;
    const std::vector<std::shared_ptr<sg::Node>>& children() const { return label_->children(); }
    void removeAllChildren() override;
    sg::Node* childNodeWithName(std::string_view name) const { return label_->childNamed(name); }

    sg::Label& label() const { return *label_; }
    // No content box of its own: the inner label carries the text's.
    sg::Rect contentRect() const override { return {}; }

    // Places the inner label from the anchor point and the font's cap height.
    void reposition();

private:
    std::shared_ptr<sg::Label> label_;
    std::optional<sg::Rect> boundingBox_;
    std::string text_;
    std::string fontName_;
    double fontSize_ = 10;
    sg::Color color_ = sg::Color::white();
};

}  // namespace tonvaro
