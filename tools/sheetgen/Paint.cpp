/*
 * Builds paths and paints them on the caller's cairo context. The path functions only append to
 * the current path, and a later fill or stroke consumes it unless asked to preserve it. The
 * gradient fills leave their pattern set as the source, while strokeLine restores the drawing
 * state it changes.
 */
#include "tools/sheetgen/Paint.h"

#include <algorithm>
#include <numbers>

namespace tonvaro::sheetgen {

void setSource(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    constexpr double pi = std::numbers::pi;
    // Limits the radius to half the shorter side so that corners never overlap: 17 by 3 allows at
    // most 1.5.
    double r = std::min(radius, std::min(w, h) / 2);
    // Without a new sub-path, cairo would join the previous point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, const double* xy, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points; ++i) cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
    cairo_close_path(cr);
}

namespace {

void fillWithPattern(cairo_t* cr, cairo_pattern_t* pattern, bool preserve) {
    cairo_set_source(cr, pattern);
    if (preserve) {
        cairo_fill_preserve(cr);
    } else {
        cairo_fill(cr);
    }
    // The context holds its own reference to the pattern, so this releases only ours.
    cairo_pattern_destroy(pattern);
}

}  // namespace

void fillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom, bool preserve) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    fillWithPattern(cr, pattern, preserve);
}

void fillRadial(cairo_t* cr, double cx, double cy, double radius, Rgba inner, Rgba outer, bool preserve) {
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(pattern, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, outer.r, outer.g, outer.b, outer.a);
    fillWithPattern(cr, pattern, preserve);
}

// With y pointing down, cairo's angles grow clockwise from the right: 0 gives -pi/2 and 90 gives
// 0.
double angleFromTop(double degrees) { return (degrees - 90) * std::numbers::pi / 180; }

void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgba colour) {
    // The path is not part of the saved state, so one pending on entry is stroked too.
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    setSource(cr, colour);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace tonvaro::sheetgen
