/*
 * Fills the content box with one colour through a chosen cairo operator; a setter asks for a
 * redraw only when its value really changes.
 */
#include "platform/sg/ColorRect.h"

#include "platform/sg/DrawContext.h"

namespace tonvaro::sg {

ColorRect::ColorRect(const Color& color, Size size) : color_(color) { setContentSize(size); }

void ColorRect::setColor(const Color& color) {
    if (color == color_) return;
    color_ = color;
    setNeedsDisplay();
}

void ColorRect::setBlendMode(BlendMode mode) {
    if (mode == blendMode_) return;
    blendMode_ = mode;
    setNeedsDisplay();
}

void ColorRect::drawContent(DrawContext& context) const {
    cairo_t* cr = context.cairo();
    Rect r = contentRect();
    // The operator stays set on the context after the fill; the save and restore in
    // DrawContext::drawOwnContent keep it from reaching other nodes.
    cairo_set_operator(cr, cairoOperator(blendMode_));
    cairo_set_source_rgba(cr, color_.r, color_.g, color_.b, color_.a * context.alpha());
    cairo_rectangle(cr, r.minX(), r.minY(), r.size.width, r.size.height);
    cairo_fill(cr);
}

}  // namespace tonvaro::sg
