#include <cmath>
#include <numbers>

#include "tools/sheetgen/Blur.h"
#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Paint.h"

// Frames only the app's widgets draw: the drum pad's rim glow, the scroll
// view's cursor and the list's rounded outline with its corner masks. All
// white, tinted by the widgets.
namespace tonvaro::sheetgen {

namespace {

// A soft light around the pad's face, tinted with the part colour while
// lit: the rim lies just outside the face, so the glow shows around it.
void drawRimGlow(const Canvas& canvas) {
    paintBlurred(canvas, 5, grey(1, 0.9), [](cairo_t* mask) {
        cairo_set_line_width(mask, 5);
        roundedRectPath(mask, 9, 9, 82, 82, 10);
        cairo_stroke(mask);
    });
    cairo_t* cr = canvas.cr;
    cairo_set_line_width(cr, 2);
    roundedRectPath(cr, 9, 9, 82, 82, 10);
    setSource(cr, grey(1, 0.95));
    cairo_stroke(cr);
}

// A capsule; the scroll view stretches its middle to the cursor's length.
void drawScrollCursor(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 0.5, 0.5, 19, 5, 2.5);
    setSource(cr, grey(1, 0.85));
    cairo_fill(cr);
}

// The list's outline pad: a rounded plate, nine-sliced around the list.
void drawRoundedPlate(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 0, 0, 24, 24, 8);
    setSource(cr, kWhite);
    cairo_fill(cr);
}

// The top-left corner outside a quarter circle: laid over a list's square
// corner in the outline colour, it rounds the corner off.
void drawCornerMask(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, 8, 8);
    cairo_move_to(cr, 8, 0);
    cairo_arc_negative(cr, 8, 8, 8, -std::numbers::pi / 2, -std::numbers::pi);
    cairo_line_to(cr, 8, 8);
    cairo_close_path(cr);
    setSource(cr, kWhite);
    cairo_fill(cr);
}

}  // namespace

void addAppWidgetFrames(FrameList& frames) {
    frames.push_back({"drumpad1.png", 100, 100, drawRimGlow});
    frames.push_back({"scrollcursor.png", 20, 6, drawScrollCursor});
    frames.push_back({"rounded.png", 24, 24, drawRoundedPlate});
    frames.push_back({"corner.png", 8, 8, drawCornerMask});
}

}  // namespace tonvaro::sheetgen
