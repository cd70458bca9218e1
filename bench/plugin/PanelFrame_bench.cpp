// One frame of the plug-in's whole front panel in the host's 512 × 358 view,
// drawn off-screen at 2 pixels per point: the panel's update (posted
// requests, offline watch, meters, refresh ring, buttons) followed by the
// render. One case repaints everything (a full frame, as after the view is
// shown or resized); one moves only the current part's meter and the
// screen's part meters; one moves only the selected pad's light, as a panel
// at rest; one leaves the engine as it is and must draw nothing.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/QBDSP.h"
#include "platform/files/ScratchDataRoot.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/SKMainLayer.h"
#include "tools/panelshot/PanelFixture.h"

namespace tonvaro {
namespace {

constexpr double kPixelScale = 2;

// The render thread's stamp moves with the panel's clock, so the unit stays online.
void stampRender(PanelFixture& fixture) { fixture.unit().qbdsp()->timeOfLastRender = fixture.now(); }

void BM_PanelFullFrame(benchmark::State& state) {
    files::ScratchDataRoot root;
    auto fixture = PanelFixture::forState("panel", kPixelScale);
    for (auto _ : state) {
        stampRender(*fixture);
        fixture->advanceFrame();
        fixture->invalidate();
        benchmark::DoNotOptimize(fixture->render());
    }
}
BENCHMARK(BM_PanelFullFrame)->Unit(benchmark::kMillisecond);

void BM_PanelMetersOnlyFrame(benchmark::State& state) {
    files::ScratchDataRoot root;
    auto fixture = PanelFixture::forState("panel", kPixelScale);
    QBDSP& engine = *fixture->unit().qbdsp();
    engine.playMode = 0;
    for (int i = 0; i < 64; ++i) {
        stampRender(*fixture);
        fixture->advanceFrame();
    }
    fixture->render();
    int frame = 0;
    for (auto _ : state) {
        const float level = (frame++ % 12) / 11.0f;
        for (int half = 0; half < 2; ++half) {
            for (int part = 0; part < 16; ++part) engine.partPeaks[half][part] = level * (part + 4) / 20.0f;
        }
        stampRender(*fixture);
        fixture->advanceFrame();
        benchmark::DoNotOptimize(fixture->render());
    }
}
BENCHMARK(BM_PanelMetersOnlyFrame)->Unit(benchmark::kMicrosecond);

// The panel with its transport stopped.
std::unique_ptr<PanelFixture> stoppedPanel() {
    auto fixture = PanelFixture::forState("panel", kPixelScale);
    fixture->unit().qbdsp()->playMode = 0;
    return fixture;
}

// About a second of frames drawn, as a panel that has been open a while.
void settle(PanelFixture& fixture) {
    for (int i = 0; i < 64; ++i) {
        stampRender(fixture);
        fixture.advanceFrame();
        fixture.render();
    }
}

// Times one frame after another, and tells whether the last one drew.
void timeFrames(benchmark::State& state, PanelFixture& fixture) {
    for (auto _ : state) {
        stampRender(fixture);
        fixture.advanceFrame();
        benchmark::DoNotOptimize(fixture.render());
    }
    state.counters["drew"] = fixture.lastRenderDrew() ? 1 : 0;
}

// Stopped, as a panel rests: only the selected pad's big light moves, fading
// to 0.85 and back every 0.08 s for as long as it is lit.
void BM_PanelRestingFrame(benchmark::State& state) {
    files::ScratchDataRoot root;
    auto fixture = stoppedPanel();
    settle(*fixture);
    timeFrames(state, *fixture);
}
BENCHMARK(BM_PanelRestingFrame)->Unit(benchmark::kMicrosecond);

// Stopped, with nothing animating: the selected pad's big light, which
// flickers for as long as it is lit, is put out.
void BM_PanelIdleFrame(benchmark::State& state) {
    files::ScratchDataRoot root;
    auto fixture = stoppedPanel();
    fixture->panel().lightSelectedPad(-1);
    settle(*fixture);
    timeFrames(state, *fixture);
}
BENCHMARK(BM_PanelIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tonvaro
