#include <cmath>
#include <numbers>

#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Paint.h"

// Symbols printed on panel keys: the transport icons on the light transport
// keys and the arrow on the glassy menu keys are dark; the arrow beside the
// PART captions sits on dark keys and is light. The edit lines group the edit
// keys and are white for the panel to tint.
namespace tonvaro::sheetgen {

namespace {

constexpr Rgba kInk = grey(0.16);

void drawRecord(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    circlePath(cr, 6, 6, 4.2);
    fillRadial(cr, 5.2, 5, 5, rgb8(236, 60, 52), rgb8(168, 22, 22), true);
    setSource(cr, grey(0, 0.5));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

void drawStop(const Canvas& canvas) {
    roundedRectPath(canvas.cr, 2.4, 2.4, 7.2, 7.2, 0.8);
    setSource(canvas.cr, kInk);
    cairo_fill(canvas.cr);
}

void drawPlay(const Canvas& canvas) {
    const double triangle[] = {3, 1.8, 10.4, 6, 3, 10.2};
    cairo_set_line_join(canvas.cr, CAIRO_LINE_JOIN_ROUND);
    polygonPath(canvas.cr, triangle, 3);
    setSource(canvas.cr, kInk);
    cairo_set_line_width(canvas.cr, 0.6);
    cairo_fill_preserve(canvas.cr);
    cairo_stroke(canvas.cr);
}

// A loop: a rounded track running counter-clockwise into its own start.
void drawLoop(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    constexpr double pi = std::numbers::pi;
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setSource(cr, kInk);
    cairo_move_to(cr, 6.6, 2.5);
    cairo_line_to(cr, 5, 2.5);
    cairo_arc_negative(cr, 5, 6, 3.5, -pi / 2, pi / 2);
    cairo_line_to(cr, 11, 9.5);
    cairo_arc_negative(cr, 11, 6, 3.5, pi / 2, -pi / 2);
    cairo_line_to(cr, 10.6, 2.5);
    cairo_stroke(cr);
    const double head[] = {8, 2.5, 11.2, 0.2, 11.2, 4.8};
    polygonPath(cr, head, 3);
    cairo_fill(cr);
}

void drawTriangle(const Canvas& canvas, const double* points, Rgba colour) {
    cairo_set_line_join(canvas.cr, CAIRO_LINE_JOIN_ROUND);
    polygonPath(canvas.cr, points, 3);
    setSource(canvas.cr, colour);
    cairo_set_line_width(canvas.cr, 0.8);
    cairo_fill_preserve(canvas.cr);
    cairo_stroke(canvas.cr);
}

void drawEditLines(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    cairo_set_line_width(cr, 0.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setSource(cr, kWhite);
    cairo_move_to(cr, 1.5, 10.5);
    cairo_line_to(cr, 1.5, 5.5);
    cairo_line_to(cr, 268.5, 5.5);
    cairo_line_to(cr, 268.5, 10.5);
    cairo_stroke(cr);
}

// A cog of eight teeth around a hole, white for the panel to tint.
void drawSettings(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    constexpr double pi = std::numbers::pi, centre = 7, outer = 6.2, inner = 4.6, hole = 2;
    constexpr int teeth = 8;
    for (int k = 0; k < teeth * 4; ++k) {
        const double angle = 2 * pi * (k - 0.5) / (teeth * 4);
        const double radius = (k % 4 == 0 || k % 4 == 1) ? outer : inner;
        cairo_line_to(cr, centre + radius * std::cos(angle), centre + radius * std::sin(angle));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, centre, centre, hole, 2 * pi, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setSource(cr, kWhite);
    cairo_fill(cr);
}

}  // namespace

void addPanelIconFrames(FrameList& frames) {
    frames.push_back({"recicon.png", 12, 12, drawRecord});
    frames.push_back({"stopicon.png", 12, 12, drawStop});
    frames.push_back({"playicon.png", 12, 12, drawPlay});
    frames.push_back({"loopicon.png", 16, 12, drawLoop});
    frames.push_back({"uparrow.png", 12, 8, [](const Canvas& c) {
                          const double up[] = {6, 1.5, 10.5, 6.5, 1.5, 6.5};
                          drawTriangle(c, up, kInk);
                      }});
    frames.push_back({"leftarrow.png", 6, 8, [](const Canvas& c) {
                          const double left[] = {1.2, 4, 4.8, 1.2, 4.8, 6.8};
                          drawTriangle(c, left, grey(0.94));
                      }});
    frames.push_back({"editlines.png", 270, 12, drawEditLines});
    frames.push_back({"settings_icon.png", 14, 14, drawSettings});
}

}  // namespace tonvaro::sheetgen
