#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/sg/Color.h"
#include "platform/sg/ColorRect.h"
#include "platform/sg/Label.h"
#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"

namespace tonvaro {

// One row of the list: a text (optionally a smaller second line), an
// optional icon, a selection bar behind the text and, on demand, an action
// button sliding in from the right. Its origin is its centre.
class TAVCell : public sg::Node {
public:
    // A negative height makes a row of |height| whose text waits for renderLabel().
    TAVCell(std::string text, const std::string* fontName, int fontSize, double width, double height);
    TAVCell(std::string text, std::string subText, const std::string* fontName, int fontSize, double width,
            double height);

    double cellW() const { return cellW_; }
    double cellH() const { return cellH_; }
    void renderLabel();
    bool labelCreated() const { return labelCreated_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void setTextColor(const sg::Color& color);
    void setSelectionColor(const sg::Color& color);
    void setSelectionTextColor(const sg::Color& color) { selectedTextColor_ = color; }
    uint8_t alignment() const { return alignment_; }
    void setAlignment(uint8_t alignment);
    double leftMargin() const { return leftMargin_; }
    void setLeftMargin(double margin);
    double textWidth() const { return textWidth_; }
    void setTextWidth(double width);
    double cursorHeight() const { return cursorHeight_; }
    void setCursorHeight(double height);
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name) { fontName_ = std::move(name); }
    bool blackIcon() const { return blackIcon_; }
    void setBlackIcon(bool black) { blackIcon_ = black; }
    sg::Sprite* icon() const { return icon_.get(); }
    void setIcon(std::shared_ptr<sg::Sprite> icon);
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    sg::Point fixedPosition() const { return fixedPosition_; }
    void setFixedPosition(sg::Point position);
    int64_t tag = 0;
    const std::string& string() const { return string_; }
    void setString(std::string text) { string_ = std::move(text); }
    void showButton(const std::string& text);
    void hideButton();
    bool showsButton() const { return childNamed("button") != nullptr; }

    sg::Label& label() const { return *label_; }
    sg::Label* sublabel() const { return sublabel_.get(); }
    sg::Node& back() const { return *back_; }

private:
    void build(const std::string* fontName, int fontSize, double width, double height);
    void squeeze(sg::Label& label) const;
    void placeIcon();

    std::shared_ptr<sg::ColorRect> back_;
    std::shared_ptr<sg::Label> label_, sublabel_;
    std::shared_ptr<sg::Sprite> icon_;
    std::optional<sg::Color> iconColor_;
    sg::Color textColor_ = sg::Color::black(), selectedTextColor_ = sg::Color::white();
    sg::Point fixedPosition_;
    std::string string_, fontName_;
    double cellW_ = 0, cellH_ = 0, opacity_ = 1;
    double leftMargin_ = 10, textWidth_ = 0, cursorHeight_ = 0;
    int fontSize_ = 0;
    uint8_t alignment_ = 0;
    bool subtext_ = false, labelCreated_ = false, selected_ = false, enabled_ = true, blackIcon_ = false;
};

}  // namespace tonvaro
