#include <string>

#include "tools/sheetgen/Blur.h"
#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Paint.h"
#include "tools/sheetgen/SheetCatalog.h"

// The knob's value ring: one frame per step of the value, an arc that starts
// straight up and runs clockwise, with a soft glow. The knob turns and mirrors
// the frame to start the arc where its scale begins, and tints it. The frames
// are 0.8 of the knob plate's size and shown at 1/0.8 of its scale, so the arc
// lies on the alternative skin's ring track.
namespace tonvaro::sheetgen {

namespace {

constexpr int kFrameSize = 44;
constexpr double kCentre = kFrameSize / 2.0;
constexpr double kRadius = 22 * 0.8;
constexpr double kWidth = 3 * 0.8;
constexpr double kFullSweep = 300;

void arcPath(cairo_t* cr, double fromDegrees, double toDegrees) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, kCentre, kCentre, kRadius, angleFromTop(fromDegrees), angleFromTop(toDegrees));
}

void paintGlowingArc(const Canvas& canvas, const std::function<void(cairo_t*)>& path) {
    auto stroked = [&](double width) {
        return [&, width](cairo_t* cr) {
            cairo_set_line_width(cr, width);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            path(cr);
            cairo_stroke(cr);
        };
    };
    paintBlurred(canvas, 2.2, grey(1, 0.55), stroked(kWidth + 1));
    cairo_t* cr = canvas.cr;
    setSource(cr, kWhite);
    stroked(kWidth)(cr);
}

// Step n of 169 covers n/169 of the 300-degree sweep; step 0 is a dot.
void drawValueArc(const Canvas& canvas, int step) {
    double sweep = kFullSweep * step / (kRingFrameCount - 1);
    paintGlowingArc(canvas, [sweep](cairo_t* cr) { arcPath(cr, 0, sweep); });
}

// An endless knob has no ends: a full ring of dashes.
void drawEndlessRing(const Canvas& canvas) {
    constexpr int dashes = 24;
    paintGlowingArc(canvas, [](cairo_t* cr) {
        for (int i = 0; i < dashes; ++i) {
            double start = i * 360.0 / dashes;
            arcPath(cr, start, start + 360.0 / dashes * 0.45);
        }
    });
}

}  // namespace

void addRingFrames(FrameList& frames) {
    for (int step = 0; step < kRingFrameCount; ++step) {
        frames.push_back({"V" + std::to_string(step) + ".png", kFrameSize, kFrameSize,
                          [step](const Canvas& c) { drawValueArc(c, step); }});
    }
    frames.push_back({"V200.png", kFrameSize, kFrameSize, drawEndlessRing});
}

}  // namespace tonvaro::sheetgen
