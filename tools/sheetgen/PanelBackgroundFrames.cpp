#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/Noise.h"
#include "tools/sheetgen/Paint.h"
#include "tools/sheetgen/StrokeFont.h"
#include "tools/sheetgen/Surface.h"

// The panel's background plates and its title. The plates are opaque, light
// grey surface textures that the panel tints with its colour; each comes in
// three heights (top strip, middle band, bottom block, 512 points wide):
//   ""    brushed metal        "-1"  woven carbon
//   "-2"  sandblasted stone    "-3"  wood grain
// The title carries the word mark, light for dark panels and dark for light.
namespace tonvaro::sheetgen {

namespace {

using Texture = double (*)(double x, double y);

double brushedMetal(double x, double y) {
    static const ValueNoise streaks(11), grain(12);
    return 0.80 + 0.14 * (streaks.fractal(x / 40, y * 2.5, 3) - 0.5) + 0.06 * (grain.at(x / 4, y * 5) - 0.5);
}

// A twill: square cells alternately running across and along, each shaded
// like a bundle of fibres.
double wovenCarbon(double x, double y) {
    static const ValueNoise grain(21);
    constexpr double cellSize = 2.5;
    double u = x / cellSize + std::floor(y / cellSize) * 0.5, v = y / cellSize;
    bool across = (int64_t(std::floor(u)) + int64_t(std::floor(v))) % 2 == 0;
    double along = across ? v - std::floor(v) : u - std::floor(u);
    double fibre = std::sin(along * std::numbers::pi);
    return 0.70 + 0.16 * fibre + (across ? 0.03 : -0.02) + 0.04 * (grain.at(x * 1.5, y * 1.5) - 0.5);
}

double sandblastedStone(double x, double y) {
    static const ValueNoise clouds(31), speckle(32);
    double base = 0.79 + 0.16 * (clouds.fractal(x / 30, y / 30, 4) - 0.5);
    double dot = speckle.cell(int64_t(std::floor(x * 2)), int64_t(std::floor(y * 2)));
    return base + 0.07 * (dot - 0.5) - (dot > 0.985 ? 0.12 : 0);
}

double woodGrain(double x, double y) {
    static const ValueNoise warp(41), fibres(42);
    double bend = warp.fractal(x / 110, y / 16, 3);
    double rings = 0.5 + 0.5 * std::sin((y / 3.4 + bend * 7) * 2 * std::numbers::pi);
    double fibre = fibres.at(x / 3, y * 2.2);
    return 0.70 + 0.13 * rings * rings + 0.06 * (fibre - 0.5) + 0.04 * (bend - 0.5);
}

// Evaluates the texture at every pixel centre (in points) and paints it.
void paintTexture(const Canvas& canvas, Texture texture) {
    SurfacePtr image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, canvas.pixelWidth, canvas.pixelHeight));
    unsigned char* data = cairo_image_surface_get_data(image.get());
    int stride = cairo_image_surface_get_stride(image.get());
    for (int py = 0; py < canvas.pixelHeight; ++py) {
        auto* row = reinterpret_cast<uint32_t*>(data + py * stride);
        for (int px = 0; px < canvas.pixelWidth; ++px) {
            double value = texture((px + 0.5) / canvas.scale, (py + 0.5) / canvas.scale);
            auto level = uint32_t(std::lround(std::clamp(value, 0.0, 1.0) * 255));
            row[px] = (level << 16) | (level << 8) | level;
        }
    }
    cairo_surface_mark_dirty(image.get());
    cairo_save(canvas.cr);
    cairo_identity_matrix(canvas.cr);
    cairo_set_source_surface(canvas.cr, image.get(), 0, 0);
    cairo_paint(canvas.cr);
    cairo_restore(canvas.cr);
}

// Plates are machined: a lit upper edge and a shaded lower edge.
void drawPlate(const Canvas& canvas, Texture texture, double width, double height) {
    paintTexture(canvas, texture);
    cairo_rectangle(canvas.cr, 0, 0, width, 1);
    setSource(canvas.cr, grey(1, 0.3));
    cairo_fill(canvas.cr);
    cairo_rectangle(canvas.cr, 0, height - 1, width, 1);
    setSource(canvas.cr, grey(0, 0.3));
    cairo_fill(canvas.cr);
}

constexpr int kPlateWidth = 512;
constexpr int kTopHeight = 20;
constexpr int kMiddleHeight = 88;
constexpr int kBottomHeight = 125;

void addPlate(FrameList& frames, const std::string& name, Texture texture, int height) {
    frames.push_back({name, kPlateWidth, height,
                      [=](const Canvas& c) { drawPlate(c, texture, kPlateWidth, height); }});
}

constexpr int kTitleWidth = 640;
constexpr int kTitleHeight = 18;
constexpr StrokeStyle kWordMark{8, 1.5, 3.2};

// The word mark, led by its dot, is centred over the panel's screen: the
// right end of the strip carries section captions and the MIXER button,
// the left end the build's badge.
constexpr double kWordMarkCentre = 153;
constexpr double kDotAdvance = 10;

void drawTitle(const Canvas& canvas, Rgba ink) {
    double width = strokeTextWidth("TONVARO", kWordMark);
    double x = kWordMarkCentre - (width + kDotAdvance) / 2 + kDotAdvance;
    double y = (kTitleHeight - kWordMark.capHeight) / 2;
    drawStrokeText(canvas.cr, "TONVARO", x, y, kWordMark, ink);
    roundedRectPath(canvas.cr, x - kDotAdvance, y + 2, 4, 4, 0.8);
    setSource(canvas.cr, rgb8(255, 150, 40));
    cairo_fill(canvas.cr);
}

}  // namespace

void addPanelBackgroundFrames(FrameList& frames) {
    struct Surface {
        std::string suffix;
        Texture texture;
    };
    const Surface surfaces[] = {
        {"", brushedMetal}, {"-1", wovenCarbon}, {"-2", sandblastedStone}, {"-3", woodGrain}};
    for (const Surface& surface : surfaces) {
        addPlate(frames, "toppanel" + surface.suffix + ".png", surface.texture, kTopHeight);
        addPlate(frames, "midpanel" + surface.suffix + ".png", surface.texture, kMiddleHeight);
    }
    addPlate(frames, "botpanel.png", brushedMetal, kBottomHeight);
    frames.push_back({"vqtitle.png", kTitleWidth, kTitleHeight, [](const Canvas& c) { drawTitle(c, grey(0.95)); }});
    frames.push_back(
        {"vqtitle-black.png", kTitleWidth, kTitleHeight, [](const Canvas& c) { drawTitle(c, grey(0.05)); }});
}

}  // namespace tonvaro::sheetgen
