#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/engine/AppEngine.h"
#include "app/audio/TAVAudio.h"
#include "engine/core/waitForRenderCycle.h"
#include "platform/ui/MainThreadQueue.h"

// The app's render callback at 64-frame periods (48 kHz, 1.33 ms each)
// playing a dense pattern: the first factory pattern with every step of
// every part on. Reported: the mean share of a period the callback takes and
// the worst single block, over ten seconds of audio.

namespace {

using namespace tonvaro;

constexpr double kRate = 48000;
constexpr uint32_t kPeriod = 64;
constexpr int kBlocks = int(10 * kRate) / kPeriod;

void makeDense(AppEngine& engine) {
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = engine.partRecord(p);
        for (one_note& step : part.notes) {
            step.on = true;
            if (step.midinote[0] < 0) step.midinote[0] = 60;
            if (step.vel <= 0) step.vel = 100;
            if (step.len <= 0) step.len = 1;
        }
    }
}

void AudioCallback64(benchmark::State& state) {
    const auto home = std::filesystem::temp_directory_path() / "tonvaro-app-bench";
    setenv("TONVARO_HOME", home.c_str(), 1);
    ui::MainThreadQueue queue;
    TAVAudio host(queue, kRate);
    AppEngine& engine = host.engine();
    engine.loadDuduvaPattern(4096);
    engine.switchPattern();
    waitForRenderCycle(engine);
    makeDense(engine);
    host.linkTiming().requestBeat(-0.004);
    engine.safeSetTimeline(-0.004);

    float left[kPeriod], right[kPeriod];
    float* channels[2] = {left, right};
    const double periodSeconds = kPeriod / kRate;
    double worst = 0, total = 0;
    int64_t blocks = 0;
    uint64_t now = 1'000'000'000;
    for (auto _ : state) {
        for (int b = 0; b < kBlocks; ++b) {
            const auto start = std::chrono::steady_clock::now();
            host.render({channels, kPeriod, now});
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, took);
            total += took;
            now += uint64_t(periodSeconds * 1e9);
            benchmark::DoNotOptimize(left[0]);
        }
        blocks += kBlocks;
    }
    state.counters["voices_busy_at_end"] = engine.voicesBusy();
    state.counters["mean_share_of_period"] = total / double(blocks) / periodSeconds;
    state.counters["worst_block_share"] = worst / periodSeconds;
    state.counters["worst_block_us"] = worst * 1e6;
    std::filesystem::remove_all(home);
}
BENCHMARK(AudioCallback64)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
