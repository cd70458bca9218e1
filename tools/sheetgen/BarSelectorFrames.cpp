#include <array>
#include <cmath>
#include <string>

#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Paint.h"
#include "tools/sheetgen/StrokeFont.h"

// The bar selector's small LCD: a body (tinted with the panel's body colour)
// around a dark glass window, seven-segment digits, the "BAR" and "OCT"
// captions, the bar-map cursor and the flat plates behind its arrow buttons.
// The LCD elements and the scale marks are white; the widgets tint them.
namespace tonvaro::sheetgen {

namespace {

void drawLcdBody(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 0.5, 0.5, 39, 33, 4);
    fillVertical(cr, 0.5, 33.5, grey(1), grey(0.8), true);
    setSource(cr, grey(0, 0.45));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    roundedRectPath(cr, 3, 3, 34, 28, 2.2);
    fillVertical(cr, 3, 31, grey(0.02), grey(0.09), true);
    setSource(cr, grey(0, 0.9));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    // A faint reflection across the upper glass.
    cairo_move_to(cr, 4, 4);
    cairo_line_to(cr, 36, 4);
    cairo_line_to(cr, 36, 9);
    cairo_curve_to(cr, 26, 12, 14, 13, 4, 15);
    cairo_close_path(cr);
    fillVertical(cr, 4, 15, grey(1, 0.1), grey(1, 0.02));
}

void drawFlatPlate(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 0.5, 0.5, 13, 23, 3);
    fillVertical(cr, 0.5, 23.5, grey(1), grey(0.8), true);
    setSource(cr, grey(0, 0.4));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    strokeLine(cr, 3, 1.1, 11, 1.1, 0.5, grey(1, 0.9));
}

// Segments a..g: top, upper right, lower right, bottom, lower left, upper
// left, middle.
constexpr std::array<unsigned, 10> kDigitSegments{
    0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
    0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111,
};

// A segment from (x0, y0) to (x1, y1), pointed at both ends.
void segmentPath(cairo_t* cr, double x0, double y0, double x1, double y1, double thickness) {
    double half = thickness / 2;
    bool horizontal = y0 == y1;
    double dx = horizontal ? half : 0, dy = horizontal ? 0 : half;
    double nx = horizontal ? 0 : half, ny = horizontal ? half : 0;
    const double points[] = {
        x0, y0, x0 + dx - nx, y0 + dy - ny, x1 - dx - nx, y1 - dy - ny,
        x1, y1, x1 - dx + nx, y1 - dy + ny, x0 + dx + nx, y0 + dy + ny,
    };
    polygonPath(cr, points, 6);
}

void drawDigit(const Canvas& canvas, int digit) {
    cairo_t* cr = canvas.cr;
    constexpr double left = 3, right = 12, top = 2, bottom = 20, thickness = 3.1, gap = 0.45;
    constexpr double middle = (top + bottom) / 2;
    // A slight forward slant, as on hardware displays.
    cairo_matrix_t slant;
    cairo_matrix_init(&slant, 1, 0, -0.07, 1, 0.07 * bottom, 0);
    cairo_transform(cr, &slant);
    const std::array<std::array<double, 4>, 7> segments{{
        {left + gap, top, right - gap, top},
        {right, top + gap, right, middle - gap},
        {right, middle + gap, right, bottom - gap},
        {left + gap, bottom, right - gap, bottom},
        {left, middle + gap, left, bottom - gap},
        {left, top + gap, left, middle - gap},
        {left + gap, middle, right - gap, middle},
    }};
    for (size_t i = 0; i < segments.size(); ++i) {
        const auto& s = segments[i];
        segmentPath(cr, s[0], s[1], s[2], s[3], thickness);
        bool lit = (kDigitSegments[digit] >> i) & 1;
        setSource(cr, grey(1, lit ? 1 : 0.06));
        cairo_fill(cr);
    }
}

constexpr StrokeStyle kCaptionStyle{3.6, 0.7, 0.7};

Frame captionFrame(const std::string& name, const std::string& text) {
    int width = int(std::ceil(strokeTextWidth(text, kCaptionStyle) + kCaptionStyle.lineWidth + 1));
    return {name, width, 5, [text](const Canvas& c) {
                drawStrokeText(c.cr, text, 0.5 + kCaptionStyle.lineWidth / 2, 0.7, kCaptionStyle, kWhite);
            }};
}

void drawBarCursor(const Canvas& canvas) {
    roundedRectPath(canvas.cr, 0.3, 0.3, 6.4, 2.4, 0.7);
    setSource(canvas.cr, kWhite);
    cairo_fill(canvas.cr);
}

void drawMinus(const Canvas& canvas) {
    roundedRectPath(canvas.cr, 0.5, 0.4, 5, 1.2, 0.5);
    setSource(canvas.cr, kWhite);
    cairo_fill(canvas.cr);
}

void drawPlus(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 0.5, 2.4, 5, 1.2, 0.5);
    roundedRectPath(cr, 2.4, 0.5, 1.2, 5, 0.5);
    setSource(cr, kWhite);
    cairo_fill(cr);
}

void drawDot(const Canvas& canvas) {
    circlePath(canvas.cr, 1.5, 1.5, 0.9);
    setSource(canvas.cr, kWhite);
    cairo_fill(canvas.cr);
}

}  // namespace

void addBarSelectorFrames(FrameList& frames) {
    frames.push_back({"barlcd.png", 40, 34, drawLcdBody});
    frames.push_back({"flatbutton.png", 14, 24, drawFlatPlate});
    for (int digit = 0; digit <= 9; ++digit) {
        frames.push_back({"rk_d" + std::to_string(digit) + ".png", 15, 22,
                          [digit](const Canvas& c) { drawDigit(c, digit); }});
    }
    frames.push_back(captionFrame("rk_bar.png", "BAR"));
    frames.push_back(captionFrame("rk_oct.png", "OCT"));
    frames.push_back({"rk_bcur.png", 7, 3, drawBarCursor});
    frames.push_back({"rk_minus.png", 6, 2, drawMinus});
    frames.push_back({"rk_plus.png", 6, 6, drawPlus});
    frames.push_back({"rk_dot.png", 3, 3, drawDot});
}

}  // namespace tonvaro::sheetgen
