#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "tools/sheetgen/Blur.h"
#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Paint.h"
#include "tools/sheetgen/StrokeFont.h"

// The performance pads. Dark look, back to front: a recessed socket, a rim
// that the pad tints with the part colour, a halo shown while lit and a light
// rubber face (tinted grey at rest, white when lit). White look: a base, a
// colour surface and a gloss. Above each pad: two LEDs (dim and lit frames)
// and the pad number.
namespace tonvaro::sheetgen {

namespace {

void drawSocket(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 2, 2, 80, 80, 9);
    fillVertical(cr, 2, 82, grey(0.05), grey(0.13));
    // Recessed: shade along the upper inner edge, light along the lower lip.
    cairo_save(cr);
    roundedRectPath(cr, 2, 2, 80, 80, 9);
    cairo_clip(cr);
    paintBlurred(canvas, 3, grey(0, 0.8), [](cairo_t* mask) {
        cairo_set_fill_rule(mask, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(mask, -10, -10, 104, 104);
        roundedRectPath(mask, 3.5, 5, 77, 76, 8);
        cairo_fill(mask);
    });
    cairo_restore(cr);
    roundedRectPath(cr, 2.3, 2.3, 79.4, 79.4, 8.8);
    cairo_pattern_t* lip = cairo_pattern_create_linear(0, 2, 0, 82);
    cairo_pattern_add_color_stop_rgba(lip, 0, 0, 0, 0, 0.6);
    cairo_pattern_add_color_stop_rgba(lip, 1, 1, 1, 1, 0.22);
    cairo_set_source(cr, lip);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    cairo_pattern_destroy(lip);
}

void drawRim(const Canvas& canvas) {
    paintBlurred(canvas, 2.5, grey(1, 0.7), [](cairo_t* mask) {
        cairo_set_line_width(mask, 3);
        roundedRectPath(mask, 3.5, 3.5, 71, 71, 8);
        cairo_stroke(mask);
    });
    cairo_t* cr = canvas.cr;
    cairo_set_line_width(cr, 2.6);
    roundedRectPath(cr, 3.5, 3.5, 71, 71, 8);
    setSource(cr, kWhite);
    cairo_stroke(cr);
}

void drawHalo(const Canvas& canvas) {
    paintBlurred(canvas, 7, grey(1, 0.8), [](cairo_t* mask) {
        roundedRectPath(mask, 8, 8, 68, 68, 9);
        cairo_fill(mask);
    });
}

// Nine-slice with 40 % margins: the shading is kept in the corners and edges,
// the small middle that stretches is flat.
void drawFace(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 1, 1, 70, 70, 7);
    fillVertical(cr, 1, 71, grey(0.98), grey(0.86), true);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillRadial(cr, 36, 36, 50, grey(0, 0), grey(0, 0.12), true);
    cairo_restore(cr);
    setSource(cr, grey(0.35, 0.85));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    roundedRectPath(cr, 2, 2, 68, 68, 6.2);
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, 2, 0, 70);
    cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(bevel, 1, 1, 1, 1, 0.1);
    cairo_set_source(cr, bevel);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
}

// A lamp centred in the frame; a lit lamp glows in its light colour, a dark
// one is plain white for the pad to dim.
void drawLed(const Canvas& canvas, double w, double h, double lampW, double lampH, std::optional<Rgba> light) {
    cairo_t* cr = canvas.cr;
    double x = (w - lampW) / 2, y = (h - lampH) / 2;
    double radius = std::min(lampW, lampH) / 2;
    if (light) {
        paintBlurred(canvas, 4, light->withAlpha(0.9), [&](cairo_t* mask) {
            roundedRectPath(mask, x - 0.5, y - 0.5, lampW + 1, lampH + 1, radius + 0.5);
            cairo_fill(mask);
        });
    }
    roundedRectPath(cr, x, y, lampW, lampH, radius);
    if (light) {
        fillRadial(cr, w / 2, h / 2, std::max(lampW, lampH) / 2, grey(1), *light);
    } else {
        setSource(cr, kWhite);
        cairo_fill(cr);
    }
}

void drawWhiteBase(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    paintBlurred(canvas, 2, grey(0, 0.5), [](cairo_t* mask) {
        roundedRectPath(mask, 1.5, 2.5, 57, 57, 6);
        cairo_fill(mask);
    });
    roundedRectPath(cr, 1, 1, 58, 58, 6);
    fillVertical(cr, 1, 59, grey(1), grey(0.78), true);
    setSource(cr, grey(0.3, 0.7));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
}

void drawWhiteSurface(const Canvas& canvas) {
    roundedRectPath(canvas.cr, 4, 4, 52, 52, 4.5);
    setSource(canvas.cr, kWhite);
    cairo_fill(canvas.cr);
}

void drawWhiteGloss(const Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    roundedRectPath(cr, 4.5, 4.5, 51, 26, 4);
    fillVertical(cr, 4.5, 30.5, grey(1, 0.6), grey(1, 0));
    roundedRectPath(cr, 4.3, 4.3, 51.4, 51.4, 4.4);
    cairo_pattern_t* edge = cairo_pattern_create_linear(0, 4, 0, 56);
    cairo_pattern_add_color_stop_rgba(edge, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(edge, 1, 1, 1, 1, 0.2);
    cairo_set_source(cr, edge);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    cairo_pattern_destroy(edge);
}

constexpr StrokeStyle kNumberStyle{5, 0.85, 0.9};

void addPadNumbers(FrameList& frames) {
    for (int number = 1; number <= 16; ++number) {
        std::string text = std::to_string(number);
        int width = int(std::ceil(strokeTextWidth(text, kNumberStyle) + kNumberStyle.lineWidth + 1));
        frames.push_back({"n" + text + ".png", width, 7, [text](const Canvas& c) {
                              drawStrokeText(c.cr, text, 0.5 + kNumberStyle.lineWidth / 2, 1, kNumberStyle, grey(0.82));
                          }});
    }
}

constexpr Rgba kSmallLedLight = rgb8(90, 240, 130);
constexpr Rgba kBigLedLight = rgb8(255, 70, 48);

}  // namespace

void addPadFrames(FrameList& frames) {
    frames.push_back({"drumpad0.png", 84, 84, drawSocket});
    frames.push_back({"aupad.png", 78, 78, drawRim});
    frames.push_back({"drumpad2.png", 84, 84, drawHalo});
    frames.push_back({"drumpad3.png", 72, 72, drawFace});
    frames.push_back({"smallled0.png", 6, 6, [](const Canvas& c) { drawLed(c, 6, 6, 4.4, 4.4, std::nullopt); }});
    frames.push_back({"smallled.png", 14, 14, [](const Canvas& c) { drawLed(c, 14, 14, 4.4, 4.4, kSmallLedLight); }});
    frames.push_back({"bigled0.png", 20, 6, [](const Canvas& c) { drawLed(c, 20, 6, 17, 3, std::nullopt); }});
    frames.push_back({"bigled.png", 28, 14, [](const Canvas& c) { drawLed(c, 28, 14, 17, 3, kBigLedLight); }});
    frames.push_back({"whitepad0.png", 60, 60, drawWhiteBase});
    frames.push_back({"whitepad1.png", 60, 60, drawWhiteSurface});
    frames.push_back({"whitepad2.png", 60, 60, drawWhiteGloss});
    addPadNumbers(frames);
}

}  // namespace tonvaro::sheetgen
