#include "tools/sheetgen/Blur.h"
#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Paint.h"

// The fader: a groove that is stretched to the fader's travel, a handle whose
// grip line sits at 71 % of its height (the handle's anchor), and the scales
// drawn behind the mixer's faders.
namespace tonvaro::sheetgen {

namespace {

// Stretched in height as a whole (nine-slice with zero margins), so it keeps
// its look when its length changes: a dark slot with a lit lower lip.
void drawGroove(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 1, 1, 6, 118, 3);
    cairo_pattern_t* depth = cairo_pattern_create_linear(1, 0, 7, 0);
    cairo_pattern_add_color_stop_rgba(depth, 0, 0, 0, 0, 0.95);
    cairo_pattern_add_color_stop_rgba(depth, 0.5, 0.05, 0.05, 0.06, 0.9);
    cairo_pattern_add_color_stop_rgba(depth, 1, 0.12, 0.12, 0.13, 0.9);
    cairo_set_source(cr, depth);
    cairo_fill(cr);
    cairo_pattern_destroy(depth);
    roundedRectPath(cr, 0.5, 0.5, 7, 119, 3.5);
    setSource(cr, grey(1, 0.14));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    strokeLine(cr, 4, 4, 4, 116, 0.6, grey(0.45, 0.6));
}

constexpr double kHandleWidth = 34;
constexpr double kHandleHeight = 28;
constexpr double kGripY = kHandleHeight * (1 - 0.71);

void drawHandle(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    constexpr double x = 3, y = kGripY - 6.6, w = kHandleWidth - 6, h = 13.2;
    paintBlurred(canvas, 4, grey(0, 0.7), [&](cairo_t* mask) {
        roundedRectPath(mask, x + 1, y + 3.5, w - 2, h + 1.5, 3);
        cairo_fill(mask);
    });
    roundedRectPath(cr, x, y, w, h, 2.4);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.96, 0.96, 0.97);
    cairo_pattern_add_color_stop_rgb(body, 0.45, 0.80, 0.80, 0.82);
    cairo_pattern_add_color_stop_rgb(body, 0.55, 0.70, 0.70, 0.72);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.52, 0.52, 0.55);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    setSource(cr, grey(0.1, 0.8));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    // Engraved grip line on the handle's anchor, with ribs either side.
    strokeLine(cr, x + 2.5, kGripY, x + w - 2.5, kGripY, 1.3, grey(0.08));
    strokeLine(cr, x + 2.5, kGripY + 1.1, x + w - 2.5, kGripY + 1.1, 0.5, grey(1, 0.6));
    for (double offset : {-3.6, 3.6}) {
        strokeLine(cr, x + 4, kGripY + offset, x + w - 4, kGripY + offset, 0.45, grey(0.2, 0.45));
    }
    strokeLine(cr, x + 2, y + 0.6, x + w - 2, y + 0.6, 0.5, grey(1, 0.9));
}

// Tick rows either side of a free middle where the groove runs; the outer and
// middle rows are long. Drawn white: the panel tints it.
void drawScale(const Canvas& canvas, double width, double top, double bottom, int rows, double gap) {
    double mid = width / 2;
    for (int row = 0; row < rows; ++row) {
        double y = top + (bottom - top) * row / (rows - 1);
        bool major = row == 0 || row == rows - 1 || row == rows / 2;
        double outer = major ? 0.6 : 2.2;
        Rgba colour = grey(1, major ? 0.95 : 0.6);
        strokeLine(canvas.cr, outer, y, mid - gap, y, 0.6, colour);
        strokeLine(canvas.cr, mid + gap, y, width - outer, y, 0.6, colour);
    }
}

}  // namespace

void addFaderFrames(FrameList& frames) {
    frames.push_back({"fadergroove.png", 8, 120, drawGroove});
    frames.push_back({"fhandle.png", int(kHandleWidth), int(kHandleHeight), drawHandle});
    frames.push_back({"mixergrid.png", 20, 56, [](const Canvas& c) { drawScale(c, 20, 3, 53, 11, 3.4); }});
    frames.push_back({"mastergrid.png", 26, 80, [](const Canvas& c) { drawScale(c, 26, 2, 78, 13, 4.2); }});
}

}  // namespace tonvaro::sheetgen
