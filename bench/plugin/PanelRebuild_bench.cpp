// A host window taking a new shape: the view controller builds the panel for
// the new logical screen and the view draws its first frame, at 2 pixels a
// point. A host resized to and fro alternates between a 1024 × 716 window
// (the 512 × 358 screen) and a 1048 × 524 one (a 524 × 262 screen); a window
// dragged narrower takes a shape never seen before on every step.
#include <benchmark/benchmark.h>

#include <memory>

#include <cairo.h>

#include "platform/files/ScratchDataRoot.h"
#include "platform/sg/ManualClock.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/AudioUnitViewController.h"
#include "plugin/ui/SceneView.h"
#include "tools/panelshot/PanelFixture.h"

namespace tonvaro {
namespace {

struct Shape {
    int width, height;
};
constexpr Shape kShapes[] = {{1024, 716}, {1048, 524}};

void paintFirstFrame(SceneView& view, cairo_surface_t* target) {
    view.advance();
    cairo_t* cr = cairo_create(target);
    view.paint(cr);
    cairo_destroy(cr);
}

// Rebuilds the panel for each shape `nextShape` gives and draws its first
// frame.
template <typename NextShape>
void rebuildFor(benchmark::State& state, NextShape nextShape) {
    files::ScratchDataRoot root;
    PanelFixture fixture(2);
    auto clock = std::make_shared<sg::ManualClock>();
    AudioUnitViewController controller(sg::Size{double(kShapes[0].width), double(kShapes[0].height)}, clock);
    controller.setAudioUnit(std::shared_ptr<TonvaroAudioUnit>(&fixture.unit(), [](TonvaroAudioUnit*) {}));
    controller.viewDidLoad();
    controller.viewWillAppear();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1048, 716);
    paintFirstFrame(*controller.skView(), target);
    for (auto _ : state) {
        const Shape shape = nextShape();
        controller.viewWillLayoutSubviews(sg::Size{double(shape.width), double(shape.height)});
        paintFirstFrame(*controller.skView(), target);
    }
    controller.viewDidDisappear();
    cairo_surface_destroy(target);
}

void BM_PanelRebuildForANewShape(benchmark::State& state) {
    int next = 0;
    rebuildFor(state, [&] { return kShapes[next ^= 1]; });
}
BENCHMARK(BM_PanelRebuildForANewShape)->Unit(benchmark::kMillisecond);

// Narrower by 2 pixels each time: a new wide screen at the same 2 pixels a
// point for 40 steps.
void BM_PanelRebuildForAShapeNeverSeen(benchmark::State& state) {
    int width = kShapes[1].width;
    rebuildFor(state, [&] { return Shape{width -= 2, kShapes[1].height}; });
}
BENCHMARK(BM_PanelRebuildForAShapeNeverSeen)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace tonvaro
