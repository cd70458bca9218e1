/*
 * Draws the screen's small pictures as cairo vector paths and registers each as a frame with a
 * name, an unscaled size and a drawing callback. Nothing is painted while the list is built: the
 * callbacks run later, when the sheet is rendered at a given scale, so the coordinates are in the
 * frame's own units with y pointing down. The two speaker pictures share one outline, and the
 * stroke pictures are all drawn from a numeric code taken from the catalogue.
 */
#include <algorithm>
#include <numbers>
#include <string>

#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Paint.h"
#include "tools/sheetgen/SheetCatalog.h"

// Small pictures of the screen: the part's mute state, the pattern lock, the
// folder icon of the sample browser and the step editor's stroke (roll)
// pictures. All but the folder are white; the screen tints them.
namespace tonvaro::sheetgen {

namespace {

constexpr double kPi = std::numbers::pi;

// Only adds the outline to the path and leaves filling to the caller. Both speaker pictures use
// it, so the speaker stays put when the state changes.
void speakerPath(cairo_t* cr) {
    const double cone[] = {1, 3.6, 3.6, 3.6, 6.6, 1, 6.6, 9, 3.6, 6.4, 1, 6.4};
    polygonPath(cr, cone, 6);
}

void drawSounding(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    setSource(cr, kWhite);
    speakerPath(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double radius : {2.2, 4.2}) {
        // Without a new sub-path cairo_arc would join the end of the first wave to the start of
        // the second with a straight line. Both arcs are then stroked together.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 6.8, 5, radius, -kPi / 4, kPi / 4);
    }
    cairo_stroke(cr);
}

void drawMuted(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    setSource(cr, kWhite);
    speakerPath(cr);
    cairo_fill(cr);
    strokeLine(cr, 8.2, 3.2, 11, 6.8, 1, kWhite);
    strokeLine(cr, 8.2, 6.8, 11, 3.2, 1, kWhite);
}

void drawLock(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    setSource(cr, kWhite);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 2.6, 6);
    // With y pointing down, the angles from pi to 2 pi run over the top. The arc starts at x 5 -
    // 2.4 = 2.6 and ends at 7.4, so it meets both straight legs; their ends at y 6 lie under the
    // body, which begins at 5.4.
    cairo_arc(cr, 5, 3.9, 2.4, kPi, 2 * kPi);
    cairo_line_to(cr, 7.4, 6);
    cairo_stroke(cr);
    roundedRectPath(cr, 1, 5.4, 8, 6.1, 1.2);
    cairo_fill(cr);
    // Cuts the keyhole out as transparent pixels, so it stays a hole when the picture is tinted.
    // The operator is not reset, so whatever is painted after this would erase too.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    circlePath(cr, 5, 7.9, 1);
    cairo_rectangle(cr, 4.6, 8, 0.8, 2);
    cairo_fill(cr);
}

void drawFolder(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 1.5, 1.5, 8.5, 5, 1.3);
    roundedRectPath(cr, 1.5, 3.5, 21, 14.5, 1.5);
    setSource(cr, rgb8(206, 146, 44));
    cairo_fill(cr);
    roundedRectPath(cr, 1.5, 6.5, 21, 12, 1.5);
    fillVertical(cr, 6.5, 18.5, rgb8(255, 212, 104), rgb8(232, 168, 56), true);
    setSource(cr, grey(0, 0.35));
    cairo_set_line_width(cr, 0.5);
    // Outlines the front panel with the path that the gradient fill above leaves in place.
    cairo_stroke(cr);
}

void drawArrowLeft(cairo_t* cr, double fromX, double toX) {
    // The shaft stops 2 units short of the tip, inside the head, so that its end does not show
    // beyond the point.
    strokeLine(cr, fromX, 5, toX + 2, 5, 1.2, kWhite);
    const double head[] = {toX, 5, toX + 3.4, 2.4, toX + 3.4, 7.6};
    polygonPath(cr, head, 3);
    setSource(cr, kWhite);
    cairo_fill(cr);
}

// A roll as a bar per hit; a rising or falling ramp grows or shrinks the bars
// from the ramp's depth to full height.
void drawRoll(cairo_t* cr, int code) {
    // The code packs three fields: bits 0-1 hold hits minus one, bits 2-3 the ramp (1 rises, 2
    // falls), bits 4-5 the depth. Code 22 gives 3 hits, a rising ramp and depth 0.37, so the
    // levels are 0.37, 0.685 and 1.
    int hits = (code & 3) + 1;
    int ramp = (code >> 2) & 3;
    double depth = 0.12 + 0.25 * ((code >> 4) & 3);
    double slot = 16.0 / hits;
    setSource(cr, kWhite);
    for (int hit = 0; hit < hits; ++hit) {
        // Needs at least two hits, because it divides by hits - 1. strokeCodes() yields no roll
        // code with both low bits clear.
        double t = double(hit) / (hits - 1);
        double level = ramp == 1 ? depth + (1 - depth) * t : ramp == 2 ? 1 - (1 - depth) * t : 1;
        double height = 1 + 7.5 * level;
        double width = std::min(2.8, slot * 0.6);
        // Centres the bar in its slot and stands it on the common base line at y 9.2; the tallest
        // bar is 8.5 high and so starts at 0.7.
        cairo_rectangle(cr, 1 + slot * (hit + 0.5) - width / 2, 9.2 - height, width, height);
    }
    cairo_fill(cr);
}

void drawStroke(const Canvas& canvas, int code) {
    cairo_t* cr = canvas.cr;
    if (code == -2) {
        drawArrowLeft(cr, 16, 2);
    } else if (code == -1) {
        strokeLine(cr, 13, 1.5, 13, 8.5, 1.2, kWhite);
        drawArrowLeft(cr, 11, 2);
    } else {
        drawRoll(cr, code);
    }
}

}  // namespace

void addScreenIconFrames(FrameList& frames) {
    frames.push_back({"sound1.png", 12, 10, drawSounding});
    frames.push_back({"sound0.png", 12, 10, drawMuted});
    frames.push_back({"lockicon.png", 10, 12, drawLock});
    frames.push_back({"folder.png", 24, 20, drawFolder});
    // Takes the codes from the same function as the catalogue's name list, so the drawn stroke
    // frames and the required ones change together.
    for (int code : strokeCodes()) {
        frames.push_back({"stroke" + std::to_string(code) + ".png", 18, 10,
                          [code](const Canvas& c) { drawStroke(c, code); }});
    }
}

}  // namespace tonvaro::sheetgen
