/*
 * Times single uniform(16) draws from one generator, seeded once before the timed loop.
 */
#include <benchmark/benchmark.h>

#include "platform/random/Random.h"

static void BM_RandomUniform(benchmark::State& state) {
    tonvaro::Random r(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.uniform(16));
    }
}
BENCHMARK(BM_RandomUniform);
