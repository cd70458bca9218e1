/*
 * Stores an outline with its style and marks the node when either changes, so that drawContent()
 * paints the new state.
 */
#include "platform/sg/Shape.h"

#include "platform/sg/DrawContext.h"

namespace tonvaro::sg {

void Shape::setPath(Path path) {
    path_ = std::move(path);
    setNeedsLayout();
}

void Shape::setStyle(const ShapeStyle& style) {
    style_ = style;
    setNeedsLayout();
}

void Shape::setFillColor(const Color& color) {
    if (color == style_.fill) return;
    style_.fill = color;
    // A colour can change the bounds, not just the look: with no stroke, going from clear to
    // opaque turns empty bounds into the path's.
    setNeedsLayout();
}

void Shape::setStrokeColor(const Color& color) {
    if (color == style_.stroke) return;
    style_.stroke = color;
    setNeedsLayout();
}

void Shape::setLineWidth(double width) {
    if (width == style_.lineWidth) return;
    style_.lineWidth = width;
    setNeedsLayout();
}

void Shape::setAntialiased(bool antialiased) {
    if (antialiased == style_.antialiased) return;
    style_.antialiased = antialiased;
    setNeedsDisplay();
}

void Shape::setBlendMode(BlendMode mode) {
    if (mode == blendMode_) return;
    blendMode_ = mode;
    setNeedsDisplay();
}

void Shape::drawContent(DrawContext& context) const {
    // ShapeStyle::paint() sets no operator itself, so it paints with the one chosen here.
    cairo_set_operator(context.cairo(), cairoOperator(blendMode_));
    style_.paint(context.cairo(), path_, context.alpha());
}

}  // namespace tonvaro::sg
