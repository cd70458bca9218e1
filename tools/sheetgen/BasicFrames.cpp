#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Paint.h"

namespace tonvaro::sheetgen {

namespace {

// Solid blocks stretch this frame to any size and tint it, so it must be a
// plain opaque white 50 points on a side.
void drawSquare(const Canvas& canvas) {
    setSource(canvas.cr, kWhite);
    cairo_paint(canvas.cr);
}

// The scroll bar's knob: a pill that is stretched in height by nine-slice
// with 30 % caps, so the shading runs across it, never along it.
void drawScroller(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 1, 1, 10, 38, 5);
    cairo_pattern_t* shade = cairo_pattern_create_linear(1, 0, 11, 0);
    cairo_pattern_add_color_stop_rgb(shade, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.78, 0.78, 0.78);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    setSource(cr, grey(0.3, 0.5));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
}

}  // namespace

void addBasicFrames(FrameList& frames) {
    frames.push_back({"square.png", 50, 50, drawSquare});
    frames.push_back({"scroller.png", 12, 40, drawScroller});
}

}  // namespace tonvaro::sheetgen
