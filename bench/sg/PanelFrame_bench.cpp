// A front-panel-sized scene (1024 × 768 points at 2×) of some 400 nodes:
// knobs with rings and captions, pads, buttons, mixer strips with ten-segment
// meters, a screen with list rows. Measures a frame that repaints
// everything, a frame where one meter segment changed, and an idle frame.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/sg/ColorRect.h"
#include "platform/sg/DrawNode.h"
#include "platform/sg/GradientRect.h"
#include "platform/sg/Label.h"
#include "platform/sg/RadialProgress.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "platform/sg/Shape.h"
#include "platform/sg/Sprite.h"

namespace tonvaro::sg {
namespace {

// Pixels per point, shared by the textures and the scene, so the painted bitmaps match the density
// they are drawn at.
constexpr double kScale = 2;

// Paints a shaded disc into a square bitmap of points × kScale pixels, so 50 points give 100 × 100
// pixels. Passing kScale on to the texture lets it be laid out in points again.
std::shared_ptr<Texture> paintedTexture(int points, double r, double g, double b) {
    int n = int(points * kScale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, n);
    cairo_t* cr = cairo_create(surface);
    // The inner circle sits off-centre at 0.4 n with radius 0, which moves the highlight away from
    // the middle; the outer circle is the disc itself.
    cairo_pattern_t* shade = cairo_pattern_create_radial(n * 0.4, n * 0.4, 0, n / 2.0, n / 2.0, n / 2.0);
    cairo_pattern_add_color_stop_rgba(shade, 0, r, g, b, 1);
    cairo_pattern_add_color_stop_rgba(shade, 1, r * 0.3, g * 0.3, b * 0.3, 1);
    cairo_set_source(cr, shade);
    // The radius is one pixel short of half the bitmap, so the antialiased edge is not cut off at
    // the border.
    cairo_arc(cr, n / 2.0, n / 2.0, n / 2.0 - 1, 0, 6.2832);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_destroy(cr);
    auto texture = std::make_shared<Texture>(surface, kScale);
    // Drops this function's own reference, and only after the texture has been built from the
    // surface.
    cairo_surface_destroy(surface);
    return texture;
}

// Builds the whole scene in its constructor and keeps handles to the meter segments, so that a
// benchmark can change one node without searching the tree.
struct Panel {
    std::shared_ptr<Scene> scene = std::make_shared<Scene>(Size{1024, 768}, kScale);
    // Filled strip by strip, ten segments each from the bottom up: strip i, segment k is at index
    // 10 * i + k.
    std::vector<std::shared_ptr<ColorRect>> meterSegments;
    int nodes = 0;

    Panel() {
        scene->setBackgroundColor(Color::rgb8(40, 42, 46));
        auto plate = SpriteFrame::whole(paintedTexture(50, 0.5, 0.5, 0.55));
        auto cap = SpriteFrame::whole(paintedTexture(40, 0.8, 0.8, 0.85));
        auto pad = SpriteFrame::whole(paintedTexture(70, 0.3, 0.3, 0.35));
        Node& s = *scene;
        s.addNew<GradientRect>({0, 0}, Color::rgb8(63, 72, 90), Color::rgb8(34, 37, 39), Point{0, 1}, Size{1024, 768});

        // 24 knobs: plate, ring, cap with pointer, caption.
        for (int i = 0; i < 24; ++i) {
            // Two rows of twelve: knob 13 has column 1 and row 1, so it lands at (135, 620).
            Point at{60.0 + (i % 12) * 75, 700.0 - (i / 12) * 80};
            s.addNew<Sprite>(at, plate);
            auto ring = s.addNew<RadialProgress>(at, std::make_shared<Sprite>(plate));
            ring->setPercentage(20 + i * 3);
            ring->setColor(Color{1, 0.3, 0.2, 1});
            auto knobCap = s.addNew<Sprite>(at, cap);
            // A child of the cap, so its position is relative to the cap and it is reached only by
            // walking the tree.
            auto pointer = knobCap->addNew<ColorRect>({-1, 4}, Color::white(), Size{2, 14});
            pointer->setZRotation(0.3 * i);
            auto caption = s.addNew<Label>({at.x, at.y - 32}, "CUTOFF " + std::to_string(i), "DINCondensed-Bold", 10);
            caption->setHorizontalAlignment(Label::HorizontalAlignment::Center);
        }
        // 16 pads with LEDs and names.
        for (int i = 0; i < 16; ++i) {
            Point at{80.0 + (i % 8) * 85, 120.0 + (i / 8) * 85};
            s.addNew<Sprite>(at, pad);
            s.addNew<ColorRect>({at.x - 20, at.y + 40}, Color{1, 0.2, 0.2, 0.15}, Size{8, 4});
            s.addNew<Label>({at.x - 30, at.y - 28}, "PART " + std::to_string(i + 1), "HelveticaNeue-Light", 9);
        }
        // 16 mixer strips: background, fader groove and handle, two buttons
        // and a ten-segment meter.
        for (int i = 0; i < 16; ++i) {
            // Two rows of eight; the 37-point step leaves one point between strips 36 points wide.
            Point at{720.0 + (i % 8) * 37, 260.0 + (i / 8) * 200};
            s.addNew<GradientRect>(at, Color::rgb8(63, 72, 90), Color::rgb8(34, 37, 39), Point{0, 1}, Size{36, 190});
            s.addNew<ColorRect>({at.x + 18, at.y + 10}, Color::black(), Size{2, 100});
            s.addNew<ColorRect>({at.x + 12, at.y + 60}, Color::rgb8(200, 200, 200), Size{14, 8});
            for (int b = 0; b < 2; ++b) {
                // The node stays at the origin and the path itself carries the scene coordinates.
                auto button = s.addNew<Shape>({0, 0}, Path::roundedRect({at.x + 4, at.y + 120 + b * 20, 28, 16}, 3));
                button->setFillColor(Color::rgb8(90, 90, 90));
            }
            for (int k = 0; k < 10; ++k) {
                // Segments 11 points high at a step of 11.75 leave gaps of 0.75 point. The top one
                // ends 118.75 above the strip's base, just below the first button at 120.
                auto segment = s.addNew<ColorRect>({at.x + 3, at.y + 2 + 11.75 * k},
                                              k < 6 ? Color::rgb8(0, 200, 255) : Color{1, 1, 0, 1}, Size{2.5, 11});
                segment->setAlpha(0.15);
                meterSegments.push_back(segment);
            }
        }
        // The screen: a dark glass with list rows and a grid.
        s.addNew<ColorRect>({300, 250}, Color::rgb8(15, 15, 15), Size{380, 200});
        for (int r = 0; r < 8; ++r)
            s.addNew<Label>({310, 430.0 - r * 22}, "Pattern " + std::to_string(r + 1), "HelveticaNeue-Medium", 13);
        // All 17 lines go into one node, so the grid adds one to the node count, not 17.
        auto grid = s.addNew<DrawNode>({300, 250});
        for (int x = 0; x <= 16; ++x) grid->drawSegment({x * 23.0, 0}, {x * 23.0, 30}, 0.4, Color::rgb8(120, 120, 120));
        // Must come last, once the tree is complete. The nodes added above are 1 + 24 * 5 + 16 * 3
        // + 16 * 15 + 10, which with the scene makes 420.
        countNodes(*scene);
    }

    // Counts the given node and then its descendants, depth first. It adds to the running total,
    // so a second call on the scene would double it.
    void countNodes(const Node& node) {
        ++nodes;
        for (const auto& child : node.children()) countNodes(*child);
    }
};

void BM_FullFrame(benchmark::State& state) {
    Panel panel;
    SceneRenderer renderer(panel.scene);
    // Draws once before timing, so that first-time work stays out of the measured frames.
    renderer.render();
    for (auto _ : state) {
        // Marks everything for repainting in each iteration; without it the unchanged scene would
        // turn this into the idle case.
        renderer.invalidateAll();
        renderer.render();
    }
    state.counters["nodes"] = panel.nodes;
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

void BM_MeterFrame(benchmark::State& state) {
    Panel panel;
    SceneRenderer renderer(panel.scene);
    renderer.render();
    bool lit = false;
    for (auto _ : state) {
        // Starts at false and flips first, so the first timed frame already goes from the built
        // alpha of 0.15 to 1 and every later frame is a real change too.
        lit = !lit;
        // Index 37 is segment 7 of strip 3, one of the yellow ones.
        panel.meterSegments[37]->setAlpha(lit ? 1 : 0.15);
        renderer.render();
    }
    state.counters["nodes"] = panel.nodes;
}
BENCHMARK(BM_MeterFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
    Panel panel;
    SceneRenderer renderer(panel.scene);
    // Uses up the initial full paint, so the loop meets a scene in which nothing has changed since
    // the last render.
    renderer.render();
    for (auto _ : state) benchmark::DoNotOptimize(renderer.render());
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tonvaro::sg
