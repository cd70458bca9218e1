#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/render/TAVLimiter.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

bool isClear(const TAVLimiter::Stage& s) {
    bool ringsClear =
        std::all_of(std::begin(s.lookAheadRing), std::end(s.lookAheadRing),
                    [](Stereo32 f) { return f.left == 0.0f && f.right == 0.0f; }) &&
        std::all_of(std::begin(s.peakRing), std::end(s.peakRing), [](float v) { return v == 0.0f; });
    return ringsClear && s.ringPosition == 0 && s.peakPosition == 0 && s.peakSum == 0.0f && s.gain == 1.0f &&
           s.sampleNumber == 0 && s.windowQueueSize == 0;
}

void dirty(TAVLimiter::Stage& s) {
    std::fill(std::begin(s.lookAheadRing), std::end(s.lookAheadRing), Stereo32{0.9f, -0.9f});
    std::fill(std::begin(s.peakRing), std::end(s.peakRing), 1.2f);
    s.ringPosition = 77;
    s.peakPosition = 12;
    s.peakSum = 19.0f;
    s.gain = 0.4f;
    s.sampleNumber = 1000;
    s.windowQueue[3] = 999;
    s.windowQueueFront = 3;
    s.windowQueueSize = 5;
}

TEST(Limiter, ConstructionValues) {
    auto limiter = std::make_unique<TAVLimiter>(nullptr);
    const auto& s1 = limiter->stage1;
    const auto& s2 = limiter->stage2;
    EXPECT_EQ(s1.lookAhead, 48);
    EXPECT_EQ(s2.lookAhead, 16);
    EXPECT_EQ(s1.window, 16);
    EXPECT_EQ(s2.window, 4);
    EXPECT_EQ(s1.smoothing, 0.060242236f);
    EXPECT_EQ(s2.smoothing, 0.23774773f);
    EXPECT_EQ(s1.release, 0.00001f);
    EXPECT_EQ(s2.release, 0.05f);
    EXPECT_EQ(s1.threshold, 1.0f);
    EXPECT_EQ(s2.threshold, 1.0f);
    EXPECT_EQ(limiter->releaseFloor, 0.0000007f);
    EXPECT_EQ(limiter->releaseCeiling, 0.00005f);
    EXPECT_TRUE(isClear(s1));
    EXPECT_TRUE(isClear(s2));
}

TEST(Limiter, ResetClearsBothStagesButKeepsTheAdaptiveRelease) {
    auto limiter = std::make_unique<TAVLimiter>(nullptr);
    dirty(limiter->stage1);
    dirty(limiter->stage2);
    limiter->stage1.release = 0.00003f;
    limiter->resetLimiter();
    EXPECT_TRUE(isClear(limiter->stage1));
    EXPECT_TRUE(isClear(limiter->stage2));
    EXPECT_EQ(limiter->stage1.release, 0.00003f);
    EXPECT_EQ(limiter->stage2.release, 0.05f);
    EXPECT_EQ(limiter->stage1.lookAhead, 48);
}

TEST(Limiter, ProcessPassesTheBusThroughWithoutAllocating) {
    auto limiter = std::make_unique<TAVLimiter>(nullptr);
    std::vector<Stereo32> input(4100);
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = Stereo32{0.001f * float(i % 100), -0.5f};
    std::vector<Stereo32> bus = input;
    test::AllocationCounter allocations;
    limiter->processLimiter(bus.data(), int(bus.size()));
    limiter->resetLimiter();
    EXPECT_EQ(allocations.count(), 0u);
    for (std::size_t i = 0; i < bus.size(); ++i) {
        ASSERT_EQ(bus[i].left, input[i].left);
        ASSERT_EQ(bus[i].right, input[i].right);
    }
}

}  // namespace
}  // namespace tonvaro
