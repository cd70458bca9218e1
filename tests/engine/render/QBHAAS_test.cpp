#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/render/QBHAAS.h"
#include "tests/engine/render/EffectTestEngine.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

class HaasDelayTest : public ::testing::Test {
protected:
    std::unique_ptr<QBDSP> engine = test::makeEffectTestEngine();
    std::unique_ptr<QBHAAS> haas = std::make_unique<QBHAAS>(engine.get());
};

TEST_F(HaasDelayTest, ConstructedSilentAndUndelayed) {
    EXPECT_EQ(haas->engine, engine.get());
    EXPECT_EQ(haas->delay(), 0);
    EXPECT_EQ(haas->writePosition, 0);
    EXPECT_EQ(haas->currentDelay, 0.0f);
    EXPECT_EQ(haas->targetDelay, 0.0f);
    EXPECT_TRUE(std::all_of(std::begin(haas->ring), std::end(haas->ring), [](float v) { return v == 0.0f; }));
}

TEST_F(HaasDelayTest, SetDelayAimsAtMillisecondsOfTheRate) {
    struct Case {
        int milliseconds;
        float samples;
    };
    for (Case c : {Case{-10, -480.0f}, Case{10, 480.0f}, Case{160, 7680.0f}, Case{0, 0.0f}}) {
        haas->setDelay(c.milliseconds);
        EXPECT_EQ(haas->delay(), c.milliseconds);
        EXPECT_FLOAT_EQ(haas->targetDelay, c.samples);
    }
    EXPECT_EQ(haas->currentDelay, 0.0f);  // the glide runs in the next block
}

TEST_F(HaasDelayTest, ClearStateSilencesTheRingOnly) {
    std::fill(std::begin(haas->ring), std::end(haas->ring), 0.7f);
    haas->writePosition = 123;
    haas->currentDelay = 96.0f;
    haas->setDelay(-2);
    haas->clearState();
    EXPECT_TRUE(std::all_of(std::begin(haas->ring), std::end(haas->ring), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(haas->writePosition, 123);
    EXPECT_EQ(haas->currentDelay, 96.0f);
    EXPECT_FLOAT_EQ(haas->targetDelay, -96.0f);
    EXPECT_EQ(haas->delay(), -2);
}

TEST_F(HaasDelayTest, ProcessWritesTheInputToBothSidesWithoutAllocating) {
    std::vector<float> mono(4100);
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = float(i) / 4100.0f - 0.5f;
    std::vector<Stereo32> out(mono.size(), Stereo32{9.0f, 9.0f});
    test::AllocationCounter allocations;
    haas->process(mono.data(), out.data(), int(mono.size()));
    EXPECT_EQ(allocations.count(), 0u);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        ASSERT_EQ(out[i].left, mono[i]);
        ASSERT_EQ(out[i].right, mono[i]);
    }
}

}  // namespace
}  // namespace tonvaro
