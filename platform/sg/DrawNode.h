#pragma once

#include <vector>

#include "platform/sg/Node.h"
#include "platform/sg/Path.h"
#include "platform/sg/ShapeStyle.h"

namespace tonvaro::sg {

// A node that collects drawing primitives, each with its own colour, and
// draws them in the order given: grids, waveforms, outlines, separators.
class DrawNode : public Node {
public:
    // A line with round ends, `radius` being half its thickness.
    void drawSegment(Point from, Point to, double radius, const Color& color);
    void drawDot(Point centre, double radius, const Color& color);
    // A filled polygon with an optional border of the given width.
    void drawPolygon(const std::vector<Point>& points, const Color& fill, double borderWidth,
                     const Color& border);
    // An open or closed line through the points, `width` thick.
    void drawPolyline(const std::vector<Point>& points, bool closed, double width, const Color& color);
    void drawSolidRect(const Rect& rect, const Color& color);
    // Any path with any style.
    void drawPath(Path path, const ShapeStyle& style);
    void clear();

    bool isEmpty() const { return items_.empty(); }
    Rect drawBounds() const override { return bounds_; }
    void drawContent(DrawContext& context) const override;

private:
    struct Item {
        Path path;
        ShapeStyle style;
    };
    std::vector<Item> items_;
    Rect bounds_;
};

}  // namespace tonvaro::sg
