#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/rt.h"

namespace tonvaro {

// The DC blocker of sample voices on very short loops, run for several voices
// side by side. The blocker is a recurrence, state = state × damping + input,
// one multiply and one add per sample that each wait for the last: one voice
// alone runs at the latency of that pair. Independent voices' recurrences
// overlap, so the voice renderer holds such voices back and runs their
// blockers together; every voice's samples see exactly the arithmetic, in
// exactly the order, of a blocker run alone.
namespace dcblock {

// One voice's blocker over samples [from, end) of its buffer.
struct Chain {
    float* samples = nullptr;
    uint32_t from = 0, end = 0;
    float state = 0, damping = 0;
};

// One step: the new state, and the input less the old state into the sample.
TONVARO_RT inline void step(float& sample, float& state, float damping) {
    const float before = state;
    state = before * damping + sample;
    sample = state - before;
}

TONVARO_RT inline void runAlone(Chain& chain, uint32_t from, uint32_t end) {
    float state = chain.state;
    for (uint32_t s = from; s < end; ++s) step(chain.samples[s], state, chain.damping);
    chain.state = state;
}

// Chains 0 .. N - 1 over their shared samples [from, end), interleaved.
template <int N>
TONVARO_RT void runTogether(Chain* chains, uint32_t from, uint32_t end) {
    float state[N], damping[N];
    float* samples[N];
    for (int c = 0; c < N; ++c) {
        state[c] = chains[c].state;
        damping[c] = chains[c].damping;
        samples[c] = chains[c].samples;
    }
    for (uint32_t s = from; s < end; ++s)
        for (int c = 0; c < N; ++c) step(samples[c][s], state[c], damping[c]);
    for (int c = 0; c < N; ++c) chains[c].state = state[c];
}

// Chains over their own samples: the stretch all share together, the rest
// of each alone.
TONVARO_RT inline void runAll(Chain* chains, int count) {
    uint32_t from = chains[0].from, end = chains[0].end;
    for (int c = 1; c < count; ++c) {
        from = std::max(from, chains[c].from);
        end = std::min(end, chains[c].end);
    }
    if (end < from) end = from;
    for (int c = 0; c < count; ++c) runAlone(chains[c], chains[c].from, std::min(from, chains[c].end));
    switch (count) {
        case 1: runAlone(chains[0], from, end); break;
        case 2: runTogether<2>(chains, from, end); break;
        case 3: runTogether<3>(chains, from, end); break;
        default: runTogether<4>(chains, from, end); break;
    }
    for (int c = 0; c < count; ++c) runAlone(chains[c], std::max(end, chains[c].from), chains[c].end);
}

inline constexpr int kMaxChains = 16;

// Up to kMaxChains chains, each over its own samples, four at a time; empty
// ones are left out so that they do not empty the shared stretch.
TONVARO_RT inline void run(Chain* chains, int count) {
    Chain active[kMaxChains];
    int index[kMaxChains];
    int used = 0;
    for (int c = 0; c < count && c < kMaxChains; ++c) {
        if (chains[c].from >= chains[c].end) continue;
        index[used] = c;
        active[used++] = chains[c];
    }
    for (int group = 0; group < used; group += 4) runAll(active + group, std::min(4, used - group));
    for (int a = 0; a < used; ++a) chains[index[a]].state = active[a].state;
}

}  // namespace dcblock
}  // namespace tonvaro
