#pragma once

#include "platform/sg/BlendMode.h"
#include "platform/sg/Color.h"
#include "platform/sg/Node.h"

namespace tonvaro::sg {

// A rectangle of one colour filling the content box: backgrounds, meter
// segments, cursors.
class ColorRect : public Node {
public:
    ColorRect() = default;
    ColorRect(const Color& color, Size size);

    Color color() const { return color_; }
    void setColor(const Color& color);
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode);

    Rect drawBounds() const override { return contentRect(); }
    void drawContent(DrawContext& context) const override;

private:
    Color color_ = Color::white();
    BlendMode blendMode_ = BlendMode::Alpha;
};

}  // namespace tonvaro::sg
