/*
 * Feeds short mono signals through the Haas delay and checks the stereo frames, the delay in
 * samples and the ring it reads from. The sign picks the side: negative milliseconds delay the
 * left, positive the right, and the other side passes straight through. Setting a delay moves only
 * its target; the next processed block glides to it, so tests that need a settled delay run one
 * block first. Most cases use the engine's 48 kHz, where a millisecond is 48 samples.
 */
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
    // Declared before the effect, which keeps a raw pointer to it: members are destroyed in
    // reverse order, so the engine outlives the effect.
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
    // The sign survives the conversion: -10 ms × 48 samples gives -480. Ending on 0 shows that the
    // target returns to zero after a long delay.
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
    // -2 ms is -96 samples, the same as the current delay set above. None of these values is a
    // fresh object's zero, so a reset of any of them would show.
    haas->setDelay(-2);
    haas->clearState();
    EXPECT_TRUE(std::all_of(std::begin(haas->ring), std::end(haas->ring), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(haas->writePosition, 123);
    EXPECT_EQ(haas->currentDelay, 96.0f);
    EXPECT_FLOAT_EQ(haas->targetDelay, -96.0f);
    EXPECT_EQ(haas->delay(), -2);
}

// Distinct values, so a read shows which input sample it took.
std::vector<float> ramp(size_t length, float start = 1.0f) {
    // Starting at 1 keeps the values apart from the zeros of a silent ring.
    std::vector<float> v(length);
    for (size_t i = 0; i < length; ++i) v[i] = start + float(i);
    return v;
}

TEST_F(HaasDelayTest, NoDelayPassesTheInputToBothSides) {
    const std::vector<float> mono = ramp(4100);
    std::vector<Stereo32> out(mono.size(), Stereo32{9.0f, 9.0f});
    haas->process(mono.data(), out.data(), int(mono.size()));
    for (size_t i = 0; i < mono.size(); ++i) {
        ASSERT_EQ(out[i].left, mono[i]);
        ASSERT_EQ(out[i].right, mono[i]);
    }
}

TEST_F(HaasDelayTest, MinusTenAt48kHzDelaysTheLeftBy480SamplesWithoutAllocating) {
    struct Case {
        int milliseconds;
        bool leftDelayed;
    };
    for (Case c : {Case{-10, true}, Case{10, false}}) {
        auto h = std::make_unique<QBHAAS>(engine.get());
        h->setDelay(c.milliseconds);
        // Silence carries the glide, so the pulse below is the only sound in the ring.
        std::vector<float> silence(512, 0.0f);
        std::vector<Stereo32> out(1024);
        h->process(silence.data(), out.data(), 512);  // the delay glides in over this block
        std::vector<float> pulse(1024, 0.0f);
        pulse[0] = 1.0f;
        // Starts counting once the buffers exist, so only the process call is measured.
        test::AllocationCounter allocations;
        h->process(pulse.data(), out.data(), 1024);
        EXPECT_EQ(allocations.count(), 0u);
        for (size_t i = 0; i < out.size(); ++i) {
            const float delayed = i == 480 ? 1.0f : 0.0f;
            const float direct = i == 0 ? 1.0f : 0.0f;
            ASSERT_EQ(out[i].left, c.leftDelayed ? delayed : direct) << c.milliseconds << " ms, frame " << i;
            ASSERT_EQ(out[i].right, c.leftDelayed ? direct : delayed) << c.milliseconds << " ms, frame " << i;
        }
    }
}

TEST_F(HaasDelayTest, ANewDelayGlidesInOverOneBlock) {
    haas->setDelay(-10);
    const std::vector<float> mono = ramp(512);
    std::vector<Stereo32> out(512);
    haas->process(mono.data(), out.data(), 512);
    for (size_t i = 0; i < out.size(); ++i) {
        // The delay at frame i is 480 × i / 512 samples, truncated.
        const size_t lag = size_t(0.9375f * float(i));
        ASSERT_EQ(out[i].left, i >= lag ? mono[i - lag] : 0.0f) << i;
        ASSERT_EQ(out[i].right, mono[i]);
    }
    EXPECT_EQ(haas->currentDelay, -480.0f);
}

// From -10 to +10 the right side takes over at once and its delay glides
// through zero; it never reads the ring ahead of the write position, where
// audio from a third of a second ago still lies.
TEST_F(HaasDelayTest, SwappingSidesGlidesThroughNoDelay) {
    std::vector<Stereo32> out(16384);
    const std::vector<float> old(16384, 0.9f);
    haas->setDelay(-10);
    haas->process(old.data(), out.data(), int(old.size()));
    // 2048 samples cover the longest delay here, 480, so a proper read finds 0.1 and a read of
    // older audio finds 0.9.
    const std::vector<float> recent(2048, 0.1f);
    haas->process(recent.data(), out.data(), int(recent.size()));

    // The signed delay climbs 960 samples over 512 frames and crosses zero at frame 256.
    haas->setDelay(10);
    haas->process(recent.data(), out.data(), 512);
    for (size_t i = 0; i < 512; ++i) {
        ASSERT_EQ(out[i].left, 0.1f) << i;
        ASSERT_EQ(out[i].right, 0.1f) << i;
    }
    EXPECT_EQ(haas->currentDelay, 480.0f);
}

// 160 ms at 96 kHz is 15360 samples and fits; at 192 kHz the delay stops
// at the ring's length instead of wrapping to a short one.
TEST_F(HaasDelayTest, LongDelaysAtHighRatesStayLong) {
    struct Case {
        float rate;
        size_t lag;
    };
    // At 192 kHz, 160 ms would be 30720 samples, so the expected lag is the longest the ring can
    // give.
    for (Case c : {Case{96000.0f, 15360}, Case{192000.0f, QBHAAS::kRingLength - 1}}) {
        test::setTestRate(*engine, c.rate);
        auto h = std::make_unique<QBHAAS>(engine.get());
        h->setDelay(160);
        // Longer than the ring, so the echo falls within one call. With no echo the search ends at
        // out.size(), which matches neither lag.
        std::vector<Stereo32> out(QBHAAS::kRingLength + 100);
        std::vector<float> mono(out.size(), 0.0f);
        h->process(mono.data(), out.data(), 64);  // glide in
        mono[0] = 1.0f;
        h->process(mono.data(), out.data(), int(out.size()));
        const auto echo = std::find_if(out.begin(), out.end(), [](Stereo32 f) { return f.right != 0.0f; });
        EXPECT_EQ(size_t(echo - out.begin()), c.lag) << "rate " << c.rate;
    }
}

}  // namespace
}  // namespace tonvaro
