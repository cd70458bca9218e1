/*
 * Builds outlines as lists of commands, then measures them or replays them into cairo. The static
 * makers start from an empty path and fill it through the same public calls that other code can
 * use, so bounds and appendTo have only the five command kinds to handle. Commands replay in the
 * order they were added.
 */
#include "platform/sg/Path.h"

#include <algorithm>
#include <numbers>

namespace tonvaro::sg {

Path Path::rect(const Rect& r) {
    return polyline({{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}}, true);
}

// Runs counter-clockwise from the lower right corner. Only the corners are added: cairo joins the
// current point to an arc's start with a straight line, which makes three sides, and close makes
// the last.
Path Path::roundedRect(const Rect& r, double radius) {
    // Half the shorter side is the most that fits: a 100 by 40 box asked for 30 gets 20.
    radius = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
    if (radius == 0) return rect(r);
    constexpr double q = std::numbers::pi / 2;
    Path path;
    path.arcTo({r.maxX() - radius, r.minY() + radius}, radius, -q, 0, false);
    path.arcTo({r.maxX() - radius, r.maxY() - radius}, radius, 0, q, false);
    path.arcTo({r.minX() + radius, r.maxY() - radius}, radius, q, 2 * q, false);
    path.arcTo({r.minX() + radius, r.minY() + radius}, radius, 2 * q, 3 * q, false);
    path.close();
    return path;
}

Path Path::ellipse(const Rect& r) {
    // A unit circle's Bézier approximation, stretched to the box.
    constexpr double k = 0.5522847498;
    double cx = r.midX(), cy = r.midY(), rx = r.size.width / 2, ry = r.size.height / 2;
    Path path;
    // Four quarter curves run counter-clockwise from the rightmost point, with handles along the
    // box's axes so that neighbouring quarters meet without a corner.
    path.moveTo({cx + rx, cy});
    path.curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    path.curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    path.curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    path.curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    path.close();
    return path;
}

Path Path::circle(Point centre, double radius) {
    return ellipse({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius});
}

Path Path::polyline(const std::vector<Point>& points, bool closed) {
    Path path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveTo(points[i]);
        else
            path.lineTo(points[i]);
    }
    // No points give an empty path rather than a lone close.
    if (closed && !points.empty()) path.close();
    return path;
}

Path Path::segment(Point a, Point b) { return polyline({a, b}, false); }

Path Path::arc(Point centre, double radius, double startAngle, double endAngle, bool clockwise) {
    Path path;
    path.arcTo(centre, radius, startAngle, endAngle, clockwise);
    return path;
}

void Path::moveTo(Point p) { commands_.push_back({Kind::Move, {p}}); }

void Path::lineTo(Point p) { commands_.push_back({Kind::Line, {p}}); }

void Path::curveTo(Point c1, Point c2, Point end) { commands_.push_back({Kind::Curve, {c1, c2, end}}); }

void Path::arcTo(Point centre, double radius, double startAngle, double endAngle, bool clockwise) {
    commands_.push_back({Kind::Arc, {centre}, radius, startAngle, endAngle, clockwise});
}

void Path::close() { commands_.push_back({Kind::Close, {}}); }

// The box may be larger than the outline: a curve counts with its control points, whose hull
// contains it, and an arc counts as its whole circle. A quarter arc of radius 10 about the origin
// gives -10 to 10 both ways. With no points, the result is a default Rect.
Rect Path::bounds() const {
    Rect box;
    bool any = false;
    auto include = [&](Point p, double pad) {
        Rect r{p.x - pad, p.y - pad, 2 * pad, 2 * pad};
        // The first point replaces the box, so the default Rect cannot stretch the result.
        if (!any) {
            box = r;
            any = true;
        } else {
            double x0 = std::min(box.minX(), r.minX()), y0 = std::min(box.minY(), r.minY());
            double x1 = std::max(box.maxX(), r.maxX()), y1 = std::max(box.maxY(), r.maxY());
            box = {x0, y0, x1 - x0, y1 - y0};
        }
    };
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Move:
            case Kind::Line: include(c.p[0], 0); break;
            case Kind::Curve:
                for (const Point& p : c.p) include(p, 0);
                break;
            case Kind::Arc: include(c.p[0], c.radius); break;
            case Kind::Close: break;
        }
    }
    return box;
}

// Adds to the path the context already holds, through its current matrix; filling or stroking is
// left to the caller.
void Path::appendTo(cairo_t* cr) const {
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Move: cairo_move_to(cr, c.p[0].x, c.p[0].y); break;
            case Kind::Line: cairo_line_to(cr, c.p[0].x, c.p[0].y); break;
            case Kind::Curve: cairo_curve_to(cr, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y); break;
            case Kind::Arc:
                // Node space has y up, so cairo's increasing angles turn
                // counter-clockwise on screen.
                if (c.clockwise)
                    cairo_arc_negative(cr, c.p[0].x, c.p[0].y, c.radius, c.angle0, c.angle1);
                else
                    cairo_arc(cr, c.p[0].x, c.p[0].y, c.radius, c.angle0, c.angle1);
                break;
            case Kind::Close: cairo_close_path(cr); break;
        }
    }
}

}  // namespace tonvaro::sg
