#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/QBDSP.h"
#include "engine/render/QBMFX.h"
#include "engine/render/QBSFX.h"

// The master and send effects per 512-frame block, every type active, fed
// with noise ("signal") or with silence after a long silent stretch, when the
// tails have decayed into the range where denormals would appear ("tail").
// Denormals are flushed to zero as on the render thread, so a tail must cost
// no more than signal.

namespace {

using namespace tonvaro;

constexpr int kBlock = 512;
constexpr double kRate = 48000.0;
constexpr int kSignalBlocks = int(kRate) / kBlock;          // a second of noise
constexpr int kDecayBlocks = 30 * int(kRate) / kBlock;      // then thirty seconds of silence

enum Mode { kSignal = 0, kTail = 1 };

// Flushes denormals to zero while it exists, as the engine's render span does.
class FlushDenormals {
public:
#if defined(__SSE__)
    FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040); }  // FTZ and DAZ
    ~FlushDenormals() { _mm_setcsr(saved_); }

private:
    unsigned saved_;
#endif
};

QBDSP& engine() {
    static std::unique_ptr<QBDSP> e = [] {
        auto made = std::make_unique<QBDSP>();
        made->init(2, kRate);
        return made;
    }();
    return *e;
}

std::vector<Stereo32> noiseBlock(unsigned seed) {
    std::minstd_rand random(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<Stereo32> block(kBlock);
    for (auto& f : block) f = {noise(random), noise(random)};
    return block;
}

// Moves the sequencer's beat on by one block, for the beat-locked types.
void advanceBeat(QBDSP& e) {
    e.beatPhaseBegin = e.beatPhaseEnd;
    const double next = e.beatPhaseEnd + kBlock / (60.0 * kRate / e.currentTempo);
    e.beatPhaseEnd = next - std::floor(next);
}

void BM_MasterEffect(benchmark::State& state) {
    FlushDenormals flush;
    const auto type = int(state.range(0));
    const auto mode = Mode(state.range(1));
    QBDSP& e = engine();
    auto fx = std::make_unique<QBMFX>(&e);
    fx->setEffectType(type);
    fx->setXY(0.6f, 0.6f);
    fx->setON(true);

    const std::vector<Stereo32> noise = noiseBlock(1);
    const std::vector<Stereo32> silence(kBlock);
    std::vector<Stereo32> bus(kBlock);
    auto run = [&](const std::vector<Stereo32>& input) {
        std::copy(input.begin(), input.end(), bus.begin());
        advanceBeat(e);
        fx->process(bus.data(), kBlock);
    };
    for (int i = 0; i < kSignalBlocks; ++i) run(noise);
    if (mode == kTail) {
        for (int i = 0; i < kDecayBlocks; ++i) run(silence);
    }
    const std::vector<Stereo32>& input = mode == kTail ? silence : noise;
    for (auto _ : state) {
        run(input);
        benchmark::DoNotOptimize(bus.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(mfxNames[type]) + (mode == kTail ? " tail" : " signal"));
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_SendEffect(benchmark::State& state) {
    FlushDenormals flush;
    const auto type = int(state.range(0));
    const auto mode = Mode(state.range(1));
    QBDSP& e = engine();
    auto fx = std::make_unique<QBSFX>(&e);
    fx->sampleRateChanged();
    fx->setEffectType(type);
    fx->setEdit(0.5f);

    std::vector<float> noise, silence(kBlock);
    for (const Stereo32& f : noiseBlock(2)) noise.push_back(f.left);
    std::vector<Stereo32> out(kBlock);
    for (int i = 0; i < kSignalBlocks; ++i) fx->process(noise.data(), out.data(), kBlock);
    if (mode == kTail) {
        for (int i = 0; i < kDecayBlocks; ++i) fx->process(silence.data(), out.data(), kBlock);
    }
    const float* input = mode == kTail ? silence.data() : noise.data();
    for (auto _ : state) {
        fx->process(input, out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(sfxNames[type]) + (mode == kTail ? " tail" : " signal"));
    state.SetItemsProcessed(state.iterations() * kBlock);
}

BENCHMARK(BM_MasterEffect)->ArgsProduct({benchmark::CreateDenseRange(1, kMfxTypeCount - 1, 1), {kSignal, kTail}});
BENCHMARK(BM_SendEffect)->ArgsProduct({benchmark::CreateDenseRange(1, kSfxTypeCount - 1, 1), {kSignal, kTail}});

}  // namespace
