/*
 * Fills and strokes a path with cairo and computes the area that this may touch.
 */
#include "platform/sg/ShapeStyle.h"

namespace tonvaro::sg {

void ShapeStyle::paint(cairo_t* cr, const Path& path, double alpha) const {
    if (path.isEmpty()) return;
    cairo_save(cr);
    cairo_set_antialias(cr, antialiased ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    // The current path is not part of what cairo_save() keeps, so leftovers are cleared here and
    // this path is cleared again at the end.
    cairo_new_path(cr);
    path.appendTo(cr);
    if (fill.a > 0) {
        cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, fill.a * alpha);
        // Preserving the path lets the stroke below reuse it.
        cairo_fill_preserve(cr);
    }
    if (strokes()) {
        cairo_set_source_rgba(cr, stroke.r, stroke.g, stroke.b, stroke.a * alpha);
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_cap(cr, lineCap);
        cairo_set_line_join(cr, lineJoin);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

Rect ShapeStyle::paintedBounds(const Path& path) const {
    if (path.isEmpty()) return {};
    Rect r = path.bounds();
    // Mitred corners may reach further than half the width; a full width is safe.
    double pad = strokes() ? lineWidth * (lineJoin == CAIRO_LINE_JOIN_MITER ? 2 : 1) : 0;
    Rect padded = r.insetBy(-pad, -pad);
    // With neither a visible fill nor a stroke, nothing is painted and the bounds are empty.
    return fill.a > 0 || strokes() ? padded : Rect{};
}

}  // namespace tonvaro::sg
