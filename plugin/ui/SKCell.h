#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/sg/Color.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class TAVLabel;
class TAVSprite;

// One row of a list (SKTable): a text label, an optional smaller second line,
// an optional icon before the text, a selection bar behind it, the owner's
// `tag` for what the row stands for, and an action button that slides in
// from the right edge. The cell's origin is its centre. Texts wider than
// `textWidth` are squeezed horizontally, never wrapped or cut.
class SKCell : public sg::Node {
public:
    static constexpr const char* kDefaultFontName = "HelveticaNeue-Medium";
    static constexpr const char* kButtonName = "button";
    static constexpr sg::Color kSelectionColor{0, 0.19607843, 0.3647059, 0.8};

    // A negative height defers the label: the text shows only after
    // renderLabel(). The height's magnitude is the cell's height.
    SKCell(std::string text, std::optional<std::string> subText, std::string fontName, int fontSize, float width,
           float height);
    static std::shared_ptr<SKCell> cellWithText(std::string text, std::string fontName, int fontSize, float width,
                                                float height);
    static std::shared_ptr<SKCell> cellWithText(std::string text, std::string subText, std::string fontName,
                                                int fontSize, float width, float height);

    // Shows the text in a deferred label; does nothing once it shows.
    void renderLabel();

    bool selected() const { return selected_; }
    void setSelected(bool selected);
    bool enabled() const { return enabled_; }
    // A disabled cell dims its main label to 0.4.
    void setEnabled(bool enabled);
    int64_t alignment() const { return alignment_; }
    // 0 left-aligned, 1 centred.
    void setAlignment(int64_t alignment);
    float leftMargin() const { return leftMargin_; }
    void setLeftMargin(float margin);
    float textWidth() const { return textWidth_; }
    void setTextWidth(float width);
    const std::shared_ptr<TAVSprite>& icon() const { return icon_; }
    void setIcon(std::shared_ptr<TAVSprite> icon);
    bool blackIcon() const { return blackIcon_; }
    void setBlackIcon(bool black) { blackIcon_ = black; }
    sg::Color textColor() const { return textColor_; }
    void setTextColor(const sg::Color& color);
    sg::Color selectedTextColor() const { return selectedTextColor_; }
    void setSelectionTextColor(const sg::Color& color) { selectedTextColor_ = color; }
    void setSelectionColor(const sg::Color& color);
    sg::Point fixedPosition() const { return fixedPosition_; }
    // The cell's home in the list: stored, and the cell moves there.
    void setFixedPosition(sg::Point position);

    // Slides in the action button with its text (one button at a time).
    void showButton(const std::string& text);
    // Slides the button out and restores the label's colour and place.
    void hideButton();
    // The button showing (not one sliding out), or null.
    TAVSprite* button() const;

    // (x − w/2, y − h/2, w, h) around the current position.
    sg::Rect boundingBox() const;

    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    const std::string& text() const { return text_; }
    // Stores only: a label that shows its text keeps it.
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name) { fontName_ = std::move(name); }
    sg::Size contentSize() const override { return contentSize_; }
    void setContentSize(sg::Size size) override { contentSize_ = size; }
    float cellW() const { return cellW_; }
    float cellH() const { return cellH_; }
    bool labelCreated() const { return labelCreated_; }
    bool visible() const { return !isHidden(); }
    void setVisible(bool visible) { setHidden(!visible); }

    TAVLabel& label() const { return *label_; }
    TAVLabel* sublabel() const { return sublabel_.get(); }
    TAVSprite& back() const { return *back_; }

private:
    void setLabelColors(const sg::Color& color);
    void squeeze(TAVLabel& label) const;
    double labelWidth() const;
    void slideLabelTo(double x);
    void placeIconCentred();
    void placeIconBeforeLabel();

    std::shared_ptr<TAVSprite> back_;
    sg::Color textColor_ = sg::Color::black();
    sg::Color selectedTextColor_ = sg::Color::white();
    std::optional<sg::Color> iconColor_;
    float cellW_;
    float cellH_;
    std::shared_ptr<TAVLabel> label_;
    std::shared_ptr<TAVLabel> sublabel_;
    bool subtext_ = false;
    bool labelCreated_ = false;
    bool selected_ = false;
    bool enabled_ = true;
    bool blackIcon_ = false;
    float leftMargin_ = 10;
    float textWidth_;
    // How far the label moved right and the text width shrank for a
    // left-aligned icon, so a replacing icon does not add to it.
    float iconShift_ = 0;
    int64_t tag_ = 0;
    std::string text_;
    int64_t alignment_ = 0;
    std::string fontName_;
    std::shared_ptr<TAVSprite> icon_;
    sg::Size contentSize_;
    sg::Point fixedPosition_;
};

}  // namespace tonvaro
