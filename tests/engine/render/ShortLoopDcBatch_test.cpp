#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/ShortLoopDcBatch.h"

namespace tonvaro::test {
namespace {

struct Range {
    uint32_t from, end;
};

// A different signal for every chain, with large and tiny values, so that
// any mixing up of chains, states or samples shows.
std::vector<float> signalFor(int chain, uint32_t length) {
    std::vector<float> v(length);
    for (uint32_t s = 0; s < length; ++s)
        v[s] = float((s * 7919u + uint32_t(chain) * 104729u) % 2001u) / 1000.0f - 1.0f + (s % 5 == 0 ? 1e-6f : 0.0f);
    return v;
}

// Chains run together give exactly the samples and states of each chain run
// alone, whatever their ranges: shared, staggered, disjoint, empty, and more
// than four at once.
TEST(ShortLoopDcBatch, ChainsTogetherMatchEachAlone) {
    constexpr uint32_t kLength = 300;
    const std::vector<std::vector<Range>> cases = {
        {{0, 300}},
        {{0, 300}, {0, 300}},
        {{10, 300}, {0, 250}, {40, 200}},
        {{0, 100}, {150, 300}},                                     // disjoint
        {{0, 300}, {120, 120}, {5, 295}},                           // one empty
        {{0, 300}, {1, 299}, {2, 298}, {3, 297}, {4, 296}, {0, 64}},  // two groups
        {{0, 300}, {0, 300}, {0, 300}, {0, 300}, {0, 300}, {0, 300}, {0, 300}, {0, 300}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        const std::vector<Range>& ranges = cases[c];
        std::vector<std::vector<float>> together, alone;
        std::vector<dcblock::Chain> chains, single;
        for (size_t k = 0; k < ranges.size(); ++k) {
            together.push_back(signalFor(int(k), kLength));
            alone.push_back(together.back());
            const float state = 0.25f * float(k) - 0.5f, damping = k % 2 == 0 ? 0.99f : 0.97f;
            chains.push_back({together[k].data(), ranges[k].from, ranges[k].end, state, damping});
            single.push_back({alone[k].data(), ranges[k].from, ranges[k].end, state, damping});
        }
        dcblock::run(chains.data(), int(chains.size()));
        for (size_t k = 0; k < ranges.size(); ++k) {
            SCOPED_TRACE(k);
            dcblock::runAlone(single[k], single[k].from, single[k].end);
            EXPECT_EQ(std::memcmp(together[k].data(), alone[k].data(), kLength * sizeof(float)), 0);
            EXPECT_EQ(chains[k].state, single[k].state);
        }
    }
}

}  // namespace
}  // namespace tonvaro::test
