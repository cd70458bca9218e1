#pragma once

#include <cairo.h>

#include "platform/sg/Color.h"
#include "platform/sg/Path.h"

namespace tonvaro::sg {

// How an outline is painted: fill, then stroke centred on the outline.
struct ShapeStyle {
    Color fill = Color::clear();
    Color stroke = Color::clear();
    double lineWidth = 1;
    cairo_line_cap_t lineCap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t lineJoin = CAIRO_LINE_JOIN_MITER;
    bool antialiased = true;

    bool strokes() const { return stroke.a > 0 && lineWidth > 0; }

    // Paints a path in the current cairo matrix with an extra opacity.
    void paint(cairo_t* cr, const Path& path, double alpha) const;
    // The node-space area the painted path may touch.
    Rect paintedBounds(const Path& path) const;
};

}  // namespace tonvaro::sg
