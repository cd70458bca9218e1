#pragma once

#include <memory>
#include <string>

#include "platform/sg/Color.h"
#include "platform/sg/Node.h"
#include "platform/sg/TextLayout.h"

namespace tonvaro::sg {

// A text node. The font is named as our widgets name it and resolved through
// FontTable. Text with line breaks shows as several lines. Placement in
// ChildOrigin::Position nodes follows the two alignments around the node's
// origin; in ChildOrigin::ContentCorner nodes the text box's lower-left
// corner sits at the content origin and the anchor point places it.
class Label : public Node {
public:
    using HorizontalAlignment = TextLayout::Alignment;
    enum class VerticalAlignment { Baseline, Center, Top, Bottom };

    Label();
    Label(std::string text, std::string fontName, double fontSize);
    ~Label() override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    Color color() const { return color_; }
    void setColor(const Color& color);
    HorizontalAlignment horizontalAlignment() const { return horizontal_; }
    void setHorizontalAlignment(HorizontalAlignment alignment);
    VerticalAlignment verticalAlignment() const { return vertical_; }
    void setVerticalAlignment(VerticalAlignment alignment);
    // Squeezes the text horizontally to fit this width; 0 never squeezes.
    double maxWidth() const { return maxWidth_; }
    void setMaxWidth(double width);

    // The text's size unsqueezed: widest line by the height of all lines.
    Size textSize() const { return laidOut().textSize; }
    // The horizontal factor that fits the text into maxWidth (1 when it fits).
    double squeeze() const;
    // Distance from the box's top to the first line's baseline.
    double baseline() const { return laidOut().baseline; }
    double capHeight() const;
    int lineCount() const;

    // The box as drawn: squeezed width by text height.
    Size contentSize() const override;
    Rect contentRect() const override;
    Rect drawBounds() const override;
    void drawContent(DrawContext& context) const override;

private:
    // Text, font and alignment changes only drop the layout: a label is
    // usually given several of them in a row as it is built, and takes its
    // layout once, when its size or picture is first asked for.
    void relayout();
    const TextLayout& laidOut() const;
    // The box's left edge and top in node space.
    Point boxTopLeft() const;

    std::string text_;
    std::string fontName_;
    double fontSize_ = 10;
    Color color_ = Color::white();
    HorizontalAlignment horizontal_ = HorizontalAlignment::Left;
    VerticalAlignment vertical_ = VerticalAlignment::Baseline;
    double maxWidth_ = 0;
    mutable std::shared_ptr<const TextLayout> layout_;
};

}  // namespace tonvaro::sg
