#pragma once

#include "platform/sg/BlendMode.h"
#include "platform/sg/Node.h"
#include "platform/sg/Path.h"
#include "platform/sg/ShapeStyle.h"

namespace tonvaro::sg {

// One outline, filled and stroked: rounded rectangles, message boxes, curves.
// Its content box is the painted area of the path (anchor and content size
// do not place it).
class Shape : public Node {
public:
    Shape() = default;
    explicit Shape(Path path) : path_(std::move(path)) {}

    const Path& path() const { return path_; }
    void setPath(Path path);
    const ShapeStyle& style() const { return style_; }
    void setStyle(const ShapeStyle& style);
    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(double width);
    void setAntialiased(bool antialiased);
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode);

    Rect contentRect() const override { return style_.paintedBounds(path_); }
    Rect drawBounds() const override { return contentRect(); }
    void drawContent(DrawContext& context) const override;

private:
    Path path_;
    ShapeStyle style_{Color::clear(), Color::white()};
    BlendMode blendMode_ = BlendMode::Alpha;
};

}  // namespace tonvaro::sg
