// A host window taking a new shape: the view controller builds the panel for
// the new logical screen and the view draws its first frame. Alternates
// between a 1024 × 716 window (the 512 × 358 screen) and a 1048 × 524 one (a
// 524 × 262 screen), both at 2 pixels a point.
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

void BM_PanelRebuildForANewShape(benchmark::State& state) {
    files::ScratchDataRoot root;
    PanelFixture fixture(2);
    auto clock = std::make_shared<sg::ManualClock>();
    AudioUnitViewController controller(sg::Size{double(kShapes[0].width), double(kShapes[0].height)}, clock);
    controller.setAudioUnit(std::shared_ptr<TonvaroAudioUnit>(&fixture.unit(), [](TonvaroAudioUnit*) {}));
    controller.viewDidLoad();
    controller.viewWillAppear();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1048, 716);
    paintFirstFrame(*controller.skView(), target);
    int next = 1;
    for (auto _ : state) {
        const Shape shape = kShapes[next];
        next ^= 1;
        controller.viewWillLayoutSubviews(sg::Size{double(shape.width), double(shape.height)});
        paintFirstFrame(*controller.skView(), target);
    }
    controller.viewDidDisappear();
    cairo_surface_destroy(target);
}
BENCHMARK(BM_PanelRebuildForANewShape)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tonvaro
