/*
 * Turns each primitive into a path with a style and keeps it in a list that is painted again at
 * every draw. The helpers all end in drawPath(), the one place where items are added, bounds grow
 * and a redraw is requested. Items stay until clear() is called, so a changing drawing has to be
 * cleared before it is built again.
 */
#include "platform/sg/DrawNode.h"

#include "platform/sg/DrawContext.h"

namespace tonvaro::sg {

void DrawNode::drawSegment(Point from, Point to, double radius, const Color& color) {
    ShapeStyle style;
    style.stroke = color;
    style.lineWidth = 2 * radius;
    style.lineCap = CAIRO_LINE_CAP_ROUND;
    style.lineJoin = CAIRO_LINE_JOIN_ROUND;
    drawPath(Path::segment(from, to), style);
}

void DrawNode::drawDot(Point centre, double radius, const Color& color) {
    ShapeStyle style;
    style.fill = color;
    drawPath(Path::circle(centre, radius), style);
}

void DrawNode::drawPolygon(const std::vector<Point>& points, const Color& fill, double borderWidth,
                           const Color& border) {
    ShapeStyle style;
    style.fill = fill;
    style.stroke = border;
    style.lineWidth = borderWidth;
    drawPath(Path::polyline(points, true), style);
}

void DrawNode::drawPolyline(const std::vector<Point>& points, bool closed, double width, const Color& color) {
    ShapeStyle style;
    style.stroke = color;
    style.lineWidth = width;
    style.lineJoin = CAIRO_LINE_JOIN_ROUND;
    drawPath(Path::polyline(points, closed), style);
}

void DrawNode::drawSolidRect(const Rect& rect, const Color& color) {
    ShapeStyle style;
    style.fill = color;
    drawPath(Path::rect(rect), style);
}

void DrawNode::drawPath(Path path, const ShapeStyle& style) {
    // Measured before the path is moved into the list on the next line; afterwards its contents
    // would be gone. The bounds only grow here, and clear() resets them.
    bounds_ = bounds_.united(style.paintedBounds(path));
    items_.push_back({std::move(path), style});
    setNeedsDisplay();
}

void DrawNode::clear() {
    if (items_.empty()) return;
    items_.clear();
    bounds_ = {};
    setNeedsDisplay();
}

void DrawNode::drawContent(DrawContext& context) const {
    // The opacity is passed in at paint time, so the stored colours stay as given and a change of
    // opacity needs no rebuilding of the list.
    for (const Item& item : items_) item.style.paint(context.cairo(), item.path, context.alpha());
}

}  // namespace tonvaro::sg
