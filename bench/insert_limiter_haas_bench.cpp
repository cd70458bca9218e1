#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#if defined(__x86_64__) || defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/core/QBDSP.h"
#include "engine/render/QBHAAS.h"
#include "engine/render/QBIFX.h"
#include "engine/render/TAVLimiter.h"

// The insert effect's types, the limiter and the Haas delay per block of 512
// frames, once on noise and once on silence after the tail has died away:
// with denormals flushed, as the engine's render path runs, a silent tail
// must cost no more than signal.

namespace {

using namespace tonvaro;

constexpr int kFrames = 512;

enum Input : int64_t { kSignal = 0, kSilentTail = 1 };

// Flushes denormals to zero for the running benchmark, as QBDSP::process does.
void flushDenormals() {
#if defined(__x86_64__) || defined(__SSE2__)
    _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
}

QBDSP& engineAt48k() {
    static std::unique_ptr<QBDSP> engine = [] {
        auto e = std::make_unique<QBDSP>();
        e->init(2, 48000.0);
        // The envelope grid of a 512-frame block.
        e->EU_buffersize = kFrames;
        e->kEU = 16.0f;
        e->k1_EU = 1.0f / 16.0f;
        e->iEU = 16;
        e->EU_NORM = 16.0f / (2.0f * kFrames);
        return e;
    }();
    return *engine;
}

std::vector<float> noise(size_t length) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> v(length);
    for (float& x : v) x = uniform(random);
    return v;
}

// Ten seconds of silence after a second of noise: every tail is gone.
template <typename Block>
void prepare(Input input, Block&& block) {
    const std::vector<float> loud = noise(kFrames);
    const std::vector<float> quiet(kFrames, 0.0f);
    for (int b = 0; b < 94; ++b) block(loud);
    if (input == kSilentTail) {
        for (int b = 0; b < 940; ++b) block(quiet);
    }
}

void BM_InsertEffect(benchmark::State& state) {
    flushDenormals();
    const auto type = int(state.range(0));
    const auto input = Input(state.range(1));
    QBDSP& engine = engineAt48k();
    auto fx = std::make_unique<QBIFX>(&engine, 0);
    fx->setEditTarget(0.5f);
    fx->setEffectType(type);
    fx->setFXON(true);
    // Types 10 to 13 run on the signal at twice the output rate.
    const int count = type >= 10 && type <= 13 ? 2 * kFrames : kFrames;
    std::vector<float> buffer(static_cast<size_t>(count));
    auto block = [&](const std::vector<float>& source) {
        for (int i = 0; i < count; ++i) buffer[size_t(i)] = source[size_t(i % kFrames)];
        fx->renderEdit();
        fx->process(buffer.data(), count);
    };
    prepare(input, block);
    const std::vector<float> source = input == kSignal ? noise(kFrames) : std::vector<float>(kFrames, 0.0f);
    for (auto _ : state) {
        block(source);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel(std::string(ifxNames[size_t(type)]) + (input == kSignal ? ", signal" : ", silent tail"));
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_InsertEffect)->ArgsProduct({benchmark::CreateDenseRange(1, kIfxTypeCount - 1, 1), {kSignal, kSilentTail}});

void BM_Limiter(benchmark::State& state) {
    flushDenormals();
    const auto input = Input(state.range(0));
    auto limiter = std::make_unique<TAVLimiter>(&engineAt48k());
    std::vector<Stereo32> bus(kFrames);
    auto block = [&](const std::vector<float>& source) {
        for (int i = 0; i < kFrames; ++i) {
            bus[size_t(i)] = Stereo32{4.0f * source[size_t(i)], -3.0f * source[size_t(i)]};
        }
        limiter->processLimiter(bus.data(), kFrames);
    };
    prepare(input, block);
    const std::vector<float> source = input == kSignal ? noise(kFrames) : std::vector<float>(kFrames, 0.0f);
    for (auto _ : state) {
        block(source);
        benchmark::DoNotOptimize(bus.data());
    }
    state.SetLabel(input == kSignal ? "signal at 2 to 4 times full scale" : "silent tail");
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_Limiter)->Arg(kSignal)->Arg(kSilentTail);

void BM_HaasDelay(benchmark::State& state) {
    flushDenormals();
    const auto input = Input(state.range(0));
    auto haas = std::make_unique<QBHAAS>(&engineAt48k());
    haas->setDelay(-12);
    std::vector<Stereo32> out(kFrames);
    auto block = [&](const std::vector<float>& source) { haas->process(source.data(), out.data(), kFrames); };
    prepare(input, block);
    const std::vector<float> source = input == kSignal ? noise(kFrames) : std::vector<float>(kFrames, 0.0f);
    for (auto _ : state) {
        block(source);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(input == kSignal ? "signal" : "silent tail");
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_HaasDelay)->Arg(kSignal)->Arg(kSilentTail);

}  // namespace
