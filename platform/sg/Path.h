#pragma once

#include <vector>

#include <cairo.h>

#include "platform/sg/Geometry.h"

namespace tonvaro::sg {

// A vector outline in node space (y up), kept as a list of commands so that
// nodes can replay it into cairo and know its bounds without a context.
class Path {
public:
    static Path rect(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);
    static Path ellipse(const Rect& r);
    static Path circle(Point centre, double radius);
    static Path polyline(const std::vector<Point>& points, bool closed);
    static Path segment(Point a, Point b);
    // An arc from startAngle to endAngle (radians, counter-clockwise from +x);
    // clockwise arcs run the other way round.
    static Path arc(Point centre, double radius, double startAngle, double endAngle, bool clockwise);

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point c1, Point c2, Point end);
    void arcTo(Point centre, double radius, double startAngle, double endAngle, bool clockwise);
    void close();

    bool isEmpty() const { return commands_.empty(); }
    // Bounds of every point the outline may pass through.
    Rect bounds() const;
    void appendTo(cairo_t* cr) const;

private:
    enum class Kind { Move, Line, Curve, Arc, Close };
    struct Command {
        Kind kind;
        Point p[3];
        double radius = 0, angle0 = 0, angle1 = 0;
        bool clockwise = false;
    };
    std::vector<Command> commands_;
};

}  // namespace tonvaro::sg
