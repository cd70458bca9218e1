#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

#include "engine/core/QBDSP.h"
#include "engine/core/SharedContent.h"
#include "tools/tonvaro-render/OfflineRenderer.h"
#include "tools/tonvaro-render/PlayingHost.h"

// The engine as a host meets it: a dense pattern (16 parts, every step a
// two-note chord, modulators, insert effects, the send and the master effect
// on) rendered at 48 kHz, the first engine's construction with the shared
// content, and a pattern load into the background bank.
//
// Counters: realtime (seconds of audio per second of CPU), peak_rss_MB (the
// process's peak resident memory after the case), engine_MB (one engine record).

namespace {

using namespace tonvaro;

constexpr double kRate = 48000;
constexpr int32_t kDenseSlot = -3;  // scratch slot holding the dense pattern

void reportMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    state.counters["engine_MB"] = double(sizeof(QBDSP)) / (1024.0 * 1024.0);
}

void setPart(QBDSP& e, int part, int number, float value) { e.setParameter(partParamAddress(part, number), value, 0); }

// Every part of the initial pattern playing on every step, through all effects.
void makeDense(QBDSP& e) {
    for (int p = 0; p < kParts; ++p) {
        for (int step = 0; step < 16; ++step) {
            one_note& note = e.partRecord(p).notes[step];
            note.on = true;
            note.midinote[0] = int8_t(36 + p * 2);
            note.midinote[1] = int8_t(43 + p * 2);
            note.vel = 100;
            note.len = 1.0;
        }
        setPart(e, p, 25, 1);         // polyphonic
        setPart(e, p, 10, 0.3f);      // release: voices overlap
        setPart(e, p, 15, 1);         // low-pass filter
        setPart(e, p, 12, 0.6f);
        setPart(e, p, 16, float(1 + p % 10));  // modulator type
        setPart(e, p, 18, 0.5f);
        setPart(e, p, 20, 1);         // insert effect on
        setPart(e, p, 19, float(1 + (p * 2) % 33));
        setPart(e, p, 21, 0.5f);
        setPart(e, p, 23, 0.5f);      // send amount
    }
    e.setParameter(1025, 5, 0);       // master effect type
    e.setParameter(1027, 1, 0);       // master effect on
    e.setParameter(1028, 0.5f, 0);
    e.setParameter(1032, 0.6f, 0);    // send level
}

std::unique_ptr<OfflineRenderer> denseRenderer(uint32_t block) {
    auto renderer = std::make_unique<OfflineRenderer>(OfflineRenderer::Settings{kRate, block, 0});
    renderer->loadStoredPattern(0);  // the initial pattern's sounds
    makeDense(renderer->engine());
    renderer->engine().savePattern(kDenseSlot);
    return renderer;
}

void BM_RenderDensePattern(benchmark::State& state) {
    const auto block = uint32_t(state.range(0));
    auto renderer = denseRenderer(block);
    QBDSP& engine = renderer->engine();
    PlayingHost host(kRate, renderer->tempo(), renderer->beatsPerBar());
    host.attach(engine);
    for (uint64_t done = 0; done < renderer->framesForBars(1); done += block) {  // voices and tails built up
        engine.processWithEvents(double(host.sampleTime()), block, nullptr, nullptr);
        host.advance(block);
    }
    for (auto _ : state) {
        engine.processWithEvents(double(host.sampleTime()), block, nullptr, nullptr);
        host.advance(block);
        benchmark::DoNotOptimize(engine.outputBus[0][0]);
    }
    state.counters["realtime"] = benchmark::Counter(block / kRate, benchmark::Counter::kIsIterationInvariantRate);
    reportMemory(state);
    engine._musicalContext = nullptr;
    engine._auTransportState = nullptr;
}
BENCHMARK(BM_RenderDensePattern)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// An engine with nothing sounding: the first factory pattern loaded with its
// effects, no transport and no notes, once the effects' tails have died away.
// What a host pays for an instance that is not playing.
void BM_IdleEngine(benchmark::State& state) {
    const auto block = uint32_t(state.range(0));
    OfflineRenderer renderer(OfflineRenderer::Settings{kRate, block, 0});
    if (!renderer.load(PatternReference::parse("A00"))) {
        state.SkipWithError("no factory pattern A00");
        return;
    }
    QBDSP& engine = renderer.engine();
    double sampleTime = 0;
    for (int i = 0; i < 60 * int(kRate) / int(block); ++i) {  // a minute: every tail has died away
        engine.processWithEvents(sampleTime, block, nullptr, nullptr);
        sampleTime += block;
    }
    for (auto _ : state) {
        engine.processWithEvents(sampleTime, block, nullptr, nullptr);
        sampleTime += block;
        benchmark::DoNotOptimize(engine.outputBus[0][0]);
    }
    state.counters["realtime"] = benchmark::Counter(block / kRate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_IdleEngine)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// What the first engine of a process pays: the shared content (sound bank,
// pattern store with the user files, presets, grooves, tables), then the
// engine's own construction and set-up.
void BM_FirstEngineWithSharedContent(benchmark::State& state) {
    for (auto _ : state) {
        loadBuiltInWavetable();
        computeSineTable();
        loadSharedContent();
        auto engine = QBDSP::create();
        engine->init(2, kRate);
        benchmark::DoNotOptimize(engine.get());
    }
    reportMemory(state);
}
BENCHMARK(BM_FirstEngineWithSharedContent)->Unit(benchmark::kMillisecond);

void BM_LoadPatternIntoBackgroundBank(benchmark::State& state) {
    auto renderer = denseRenderer(512);
    QBDSP& engine = renderer->engine();
    for (auto _ : state) {
        engine.loadDuduvaPattern(kDenseSlot);
        benchmark::DoNotOptimize(engine.duduvaPatternReady);
    }
    reportMemory(state);
}
BENCHMARK(BM_LoadPatternIntoBackgroundBank)->Unit(benchmark::kMicrosecond);

}  // namespace
