#include "tools/sheetgen/Blur.h"
#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Paint.h"

// The XY touch pad: a surface the pad tints (black at rest, glowing red while
// the master effect sounds), a speaker that pulses with the kick, and a bezel
// with a transparent window over both: dark metal in the standard skin,
// white (tinted with the panel colour) in the alternative one.
namespace tonvaro::sheetgen {

namespace {

constexpr int kBezelWidth = 148;
constexpr int kBezelHeight = 78;
constexpr double kWindowX = 4;
constexpr double kWindowY = 4;
constexpr int kWindowWidth = 140;
constexpr int kWindowHeight = 70;

void drawSurface(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 0, 0, kWindowWidth, kWindowHeight, 5);
    fillRadial(cr, kWindowWidth / 2, kWindowHeight / 2, kWindowWidth * 0.62, grey(1), grey(0.62));
}

void windowPath(cairo_t* cr) { roundedRectPath(cr, kWindowX, kWindowY, kWindowWidth, kWindowHeight, 5); }

// Faint grid and centre cross inside the window, for orientation.
void drawWindowGrid(cairo_t* cr) {
    for (int column = 1; column < 8; ++column) {
        double x = kWindowX + kWindowWidth * column / 8.0;
        strokeLine(cr, x, kWindowY + 2, x, kWindowY + kWindowHeight - 2, 0.4, grey(1, column == 4 ? 0.16 : 0.07));
    }
    for (int row = 1; row < 4; ++row) {
        double y = kWindowY + kWindowHeight * row / 4.0;
        strokeLine(cr, kWindowX + 2, y, kWindowX + kWindowWidth - 2, y, 0.4, grey(1, row == 2 ? 0.16 : 0.07));
    }
}

void drawBezel(const Canvas& canvas, Rgba top, Rgba bottom, Rgba edge) {
    cairo_t* cr = canvas.cr;
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundedRectPath(cr, 0.5, 0.5, kBezelWidth - 1, kBezelHeight - 1, 7);
    windowPath(cr);
    fillVertical(cr, 0, kBezelHeight, top, bottom, true);
    cairo_restore(cr);
    cairo_new_path(cr);
    roundedRectPath(cr, 0.5, 0.5, kBezelWidth - 1, kBezelHeight - 1, 7);
    setSource(cr, edge);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);

    // Shade falling into the window from its upper edge.
    cairo_save(cr);
    windowPath(cr);
    cairo_clip(cr);
    paintBlurred(canvas, 3, grey(0, 0.7), [](cairo_t* mask) {
        cairo_set_fill_rule(mask, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(mask, -10, -10, kBezelWidth + 20, kBezelHeight + 20);
        roundedRectPath(mask, kWindowX + 0.5, kWindowY + 2, kWindowWidth - 1, kWindowHeight - 1.5, 5);
        cairo_fill(mask);
    });
    cairo_restore(cr);
    windowPath(cr);
    setSource(cr, grey(0, 0.8));
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    drawWindowGrid(cr);
}

void drawSpeaker(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    constexpr double c = 26;
    circlePath(cr, c, c, 25.5);
    fillVertical(cr, 0, 52, grey(0.36), grey(0.1));
    circlePath(cr, c, c, 22);
    fillRadial(cr, c, c, 22, grey(0.09), grey(0.24));
    // Concentric ridges of the cone.
    for (double radius : {19.5, 16.5, 13.5}) {
        circlePath(cr, c, c, radius);
        setSource(cr, grey(1, 0.09));
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
        circlePath(cr, c, c + 0.6, radius);
        setSource(cr, grey(0, 0.35));
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
    }
    paintBlurred(canvas, 2, grey(0, 0.6), [](cairo_t* mask) {
        circlePath(mask, c, c + 1.2, 8.5);
        cairo_fill(mask);
    });
    circlePath(cr, c, c, 8.2);
    fillRadial(cr, c - 2.2, c - 3, 11, grey(0.55), grey(0.14));
    circlePath(cr, c - 2.6, c - 3.4, 2.4);
    fillRadial(cr, c - 2.6, c - 3.4, 2.4, grey(1, 0.45), grey(1, 0));
}

}  // namespace

void addTouchPadFrames(FrameList& frames) {
    frames.push_back({"touchpad0.png", kWindowWidth, kWindowHeight, drawSurface});
    frames.push_back({"touchpad.png", kBezelWidth, kBezelHeight,
                      [](const Canvas& c) { drawBezel(c, grey(0.34), grey(0.13), grey(0, 0.9)); }});
    frames.push_back({"touchpad-2.png", kBezelWidth, kBezelHeight,
                      [](const Canvas& c) { drawBezel(c, grey(1), grey(0.76), grey(0, 0.5)); }});
    frames.push_back({"dynamic.png", 52, 52, drawSpeaker});
}

}  // namespace tonvaro::sheetgen
