#include <cmath>
#include <numbers>

#include "tools/sheetgen/Blur.h"
#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Paint.h"

// The knob is built from 50-point frames centred on the knob's axis: a plate,
// a cap, a pointer that turns with the value and a shadow. The standard skin
// has a dark plate with a scale and a cap tinted with the knob's colour; the
// alternative skin ("-2") has a faint ring track under the value ring and a
// white cap.
namespace tonvaro::sheetgen {

namespace {

constexpr double kCentre = 25;
constexpr double kCapRadius = 16.5;
// The pointer sweeps 300 degrees: 150 each side of straight up.
constexpr double kSweepHalf = 150;
// Ring track of the alternative skin; the value-ring frames are drawn at
// 0.8 of this size and shown at 1/0.8 of the plate's scale, so they match.
constexpr double kTrackRadius = 22;
constexpr double kTrackWidth = 3;

void drawPlate(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    circlePath(cr, kCentre, kCentre, 23.5);
    fillRadial(cr, kCentre, kCentre - 6, 28, grey(0.20), grey(0.09));
    // A lit upper rim and a darker lower rim make the plate read as raised.
    cairo_set_line_width(cr, 0.8);
    circlePath(cr, kCentre, kCentre, 23.1);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 2, 0, 48);
    cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(rim, 1, 0, 0, 0, 0.5);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);

    for (int tick = 0; tick <= 10; ++tick) {
        double angle = angleFromTop(-kSweepHalf + tick * (2 * kSweepHalf / 10));
        bool major = tick == 0 || tick == 5 || tick == 10;
        double inner = major ? 18.4 : 19.2;
        strokeLine(cr, kCentre + inner * std::cos(angle), kCentre + inner * std::sin(angle),
                   kCentre + 21.6 * std::cos(angle), kCentre + 21.6 * std::sin(angle),
                   major ? 1.1 : 0.8, grey(0.82, major ? 0.95 : 0.7));
    }
}

// Near-white so that the tint gives the knob's colour; shading is grey.
void drawTintableCap(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    circlePath(cr, kCentre, kCentre, kCapRadius);
    fillVertical(cr, kCentre - kCapRadius, kCentre + kCapRadius, grey(0.95), grey(0.52));
    // Knurled skirt.
    for (int i = 0; i < 48; ++i) {
        double angle = i * 2 * std::numbers::pi / 48;
        strokeLine(cr, kCentre + 14.6 * std::cos(angle), kCentre + 14.6 * std::sin(angle),
                   kCentre + 16.1 * std::cos(angle), kCentre + 16.1 * std::sin(angle), 0.45, grey(0.25, 0.35));
    }
    circlePath(cr, kCentre, kCentre, 13.6);
    fillRadial(cr, kCentre - 2, kCentre - 5, 17, grey(1.0), grey(0.74));
    circlePath(cr, kCentre, kCentre, 13.6);
    setSource(cr, grey(1, 0.55));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    circlePath(cr, kCentre, kCentre, kCapRadius - 0.2);
    setSource(cr, grey(0.12, 0.7));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

void drawWhiteCap(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    paintBlurred(canvas, 2.5, grey(0, 0.45), [](cairo_t* mask) {
        circlePath(mask, kCentre, kCentre + 1.5, 15.5);
        cairo_fill(mask);
    });
    circlePath(cr, kCentre, kCentre, 15.5);
    fillRadial(cr, kCentre, kCentre - 6, 22, grey(1.0), grey(0.84));
    circlePath(cr, kCentre, kCentre, 15.3);
    setSource(cr, grey(0.45, 0.55));
    cairo_set_line_width(cr, 0.45);
    cairo_stroke(cr);
}

void drawRingTrack(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    cairo_set_line_width(cr, kTrackWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setSource(cr, kWhite);
    cairo_arc(cr, kCentre, kCentre, kTrackRadius, angleFromTop(-kSweepHalf), angleFromTop(kSweepHalf));
    cairo_stroke(cr);
}

// A dark halo keeps a light pointer legible on any cap colour.
void drawPointerLine(const Canvas& canvas, Rgba colour, Rgba halo) {
    paintBlurred(canvas, 1.2, halo, [](cairo_t* mask) {
        strokeLine(mask, kCentre, kCentre - 5.5, kCentre, kCentre - 13.8, 3.2, kBlack);
    });
    strokeLine(canvas.cr, kCentre, kCentre - 5.5, kCentre, kCentre - 13.8, 2.2, colour);
}

void drawPointerDot(const Canvas& canvas, Rgba colour, Rgba halo) {
    paintBlurred(canvas, 1.2, halo, [](cairo_t* mask) {
        circlePath(mask, kCentre, kCentre - 11, 2.6);
        cairo_fill(mask);
    });
    circlePath(canvas.cr, kCentre, kCentre - 11, 1.9);
    setSource(canvas.cr, colour);
    cairo_fill(canvas.cr);
}

void drawShadow(const Canvas& canvas) {
    paintBlurred(canvas, 4, grey(0, 0.75), [](cairo_t* mask) {
        circlePath(mask, kCentre, kCentre, kCapRadius);
        cairo_fill(mask);
    });
}

}  // namespace

void addKnobFrames(FrameList& frames) {
    constexpr Rgba lightPointer = grey(0.98);
    constexpr Rgba darkPointer = grey(0.22);
    frames.push_back({"knob0.png", 50, 50, drawPlate});
    frames.push_back({"knob1.png", 50, 50, drawTintableCap});
    frames.push_back({"knob2.png", 50, 50, [=](const Canvas& c) { drawPointerLine(c, lightPointer, grey(0, 0.55)); }});
    frames.push_back({"knob2A.png", 50, 50, [=](const Canvas& c) { drawPointerDot(c, lightPointer, grey(0, 0.55)); }});
    frames.push_back({"knob0-2.png", 50, 50, drawRingTrack});
    frames.push_back({"knob1-2.png", 50, 50, drawWhiteCap});
    frames.push_back({"knob2-2.png", 50, 50, [=](const Canvas& c) { drawPointerLine(c, darkPointer, grey(1, 0.5)); }});
    frames.push_back({"knob2A-2.png", 50, 50, [=](const Canvas& c) { drawPointerDot(c, darkPointer, grey(1, 0.5)); }});
    frames.push_back({"knobshadow.png", 50, 50, drawShadow});
}

}  // namespace tonvaro::sheetgen
