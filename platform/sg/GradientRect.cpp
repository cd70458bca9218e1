/*
 * Fills the content box with a two-colour linear gradient along a direction. Only the direction's
 * angle matters, as its length is divided out when drawing.
 */
#include "platform/sg/GradientRect.h"

#include <cmath>

#include "platform/sg/DrawContext.h"

namespace tonvaro::sg {

GradientRect::GradientRect(const Color& start, const Color& end, Point direction, Size size)
    : start_(start), end_(end), direction_(direction) {
    setContentSize(size);
}

void GradientRect::setColors(const Color& start, const Color& end) {
    if (start == start_ && end == end_) return;
    start_ = start;
    end_ = end;
    setNeedsDisplay();
}

void GradientRect::setDirection(Point direction) {
    if (direction == direction_) return;
    direction_ = direction;
    setNeedsDisplay();
}

void GradientRect::drawContent(DrawContext& context) const {
    Rect r = contentRect();
    double length = std::hypot(direction_.x, direction_.y);
    // A zero direction cannot be normalised and would divide by zero, so it counts as straight up.
    Point d = length > 0 ? Point{direction_.x / length, direction_.y / length} : Point{0, 1};
    // The gradient runs between the box's extremes along the direction.
    double halfSpan = (std::abs(d.x) * r.size.width + std::abs(d.y) * r.size.height) / 2;
    // In a 100 by 50 box at the origin, direction (1, 0) gives a half span of 50 and runs from (0,
    // 25) to (100, 25). A diagonal one reaches just far enough for the outermost corners to get
    // the pure end colours.
    Point from{r.midX() - d.x * halfSpan, r.midY() - d.y * halfSpan};
    Point to{r.midX() + d.x * halfSpan, r.midY() + d.y * halfSpan};
    cairo_pattern_t* gradient = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    double a = context.alpha();
    cairo_pattern_add_color_stop_rgba(gradient, 0, start_.r, start_.g, start_.b, start_.a * a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, end_.r, end_.g, end_.b, end_.a * a);
    cairo_t* cr = context.cairo();
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, r.minX(), r.minY(), r.size.width, r.size.height);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up only ours.
    cairo_pattern_destroy(gradient);
}

}  // namespace tonvaro::sg
