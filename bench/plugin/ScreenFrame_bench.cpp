// One frame of the plug-in screen on its main display, drawn off-screen at
// 2 pixels per point: the screen's update (progress line, 16 part meters,
// polyphony, blinking) followed by the render of what changed. One case moves
// every meter each frame; the other leaves the engine as it is, so the frame
// must find nothing to draw.
#include <benchmark/benchmark.h>

#include "platform/files/ScratchDataRoot.h"
#include "plugin/ui/SKScreen.h"
#include "tools/panelshot/ScreenFixture.h"

namespace tonvaro {
namespace {

void BM_ScreenFrameMovingMeters(benchmark::State& state) {
    files::ScratchDataRoot root;
    ScreenFixture fixture(2);
    fixture.enter("main");
    fixture.render();
    for (auto _ : state) {
        fixture.moveMeters();
        fixture.advanceFrame();
        benchmark::DoNotOptimize(fixture.render());
    }
}
BENCHMARK(BM_ScreenFrameMovingMeters)->Unit(benchmark::kMicrosecond);

void BM_ScreenFrameUnchanged(benchmark::State& state) {
    files::ScratchDataRoot root;
    ScreenFixture fixture(2);
    fixture.enter("main");
    // Let the peak marks run out, so that every later frame is the same.
    for (int i = 0; i < 64; ++i) fixture.advanceFrame();
    fixture.render();
    for (auto _ : state) {
        fixture.advanceFrame();
        benchmark::DoNotOptimize(fixture.render());
    }
    state.counters["drew"] = fixture.lastRenderDrew() ? 1 : 0;
}
BENCHMARK(BM_ScreenFrameUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tonvaro
