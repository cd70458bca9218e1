/*
 * Checks a two-stage look-ahead limiter, both through its output and through the fields of its
 * stages. Helpers build one-channel signals, spread them over two channels and feed them through
 * in blocks. Processing happens in place, so the bus holds the limited audio afterwards, and a
 * test that needs its input again keeps a copy. Output lags input by 64 frames, the sum of the two
 * look-aheads, and some tests count on that. Each test builds new limiters, since rings, running
 * sums and gain carry over from call to call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/TAVLimiter.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

// A stage is clear when its rings are silent, its positions are at zero and its gain is one. The
// release is left out because a reset keeps it, and the queue's front and contents because they
// mean nothing at size zero.
bool isClear(const TAVLimiter::Stage& s) {
    bool ringsClear =
        std::all_of(std::begin(s.lookAheadRing), std::end(s.lookAheadRing),
                    [](Stereo32 f) { return f.left == 0.0f && f.right == 0.0f; }) &&
        std::all_of(std::begin(s.peakRing), std::end(s.peakRing), [](float v) { return v == 0.0f; });
    return ringsClear && s.ringPosition == 0 && s.peakPosition == 0 && s.peakSum == 0.0f && s.gain == 1.0f &&
           s.sampleNumber == 0 && s.windowQueueSize == 0;
}

// Gives the fields that isClear reads values it rejects, so a reset that misses one of them fails.
// The values do not agree with each other, as 16 peaks of 1.2 would sum to 19.2, so reset the
// stage before running audio through it.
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
    // Differs from the 0.00001 of construction, so a reset that restored the starting value would
    // be caught.
    limiter->stage1.release = 0.00003f;
    limiter->resetLimiter();
    EXPECT_TRUE(isClear(limiter->stage1));
    EXPECT_TRUE(isClear(limiter->stage2));
    EXPECT_EQ(limiter->stage1.release, 0.00003f);
    EXPECT_EQ(limiter->stage2.release, 0.05f);
    EXPECT_EQ(limiter->stage1.lookAhead, 48);
}

// The right channel is a scaled copy of the left. A scale beyond one in size makes the right the
// louder: with -1.5, noise at 4 reaches 6 there.
std::vector<Stereo32> stereo(const std::vector<float>& left, float rightScale = -0.5f) {
    std::vector<Stereo32> bus(left.size());
    for (size_t i = 0; i < left.size(); ++i) bus[i] = Stereo32{left[i], rightScale * left[i]};
    return bus;
}

// The fixed seed repeats the same signal on every run. Values lie between minus and plus the
// amplitude, so an amplitude of 1 stays within full scale.
std::vector<float> noise(size_t length, float amplitude, uint32_t seed = 3) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    std::vector<float> v(length);
    for (float& x : v) x = uniform(random);
    return v;
}

std::vector<float> steps(size_t length, float before, float after) {
    std::vector<float> v(length, before);
    std::fill(v.begin() + long(length / 2), v.end(), after);
    return v;
}

// Limits the bus in place, with a shorter last block where needed: 1000 frames run as 512 and 488.
// The block size must be above zero or the loop never advances.
void limit(TAVLimiter& limiter, std::vector<Stereo32>& bus, int block = 512) {
    for (size_t at = 0; at < bus.size(); at += size_t(block)) {
        limiter.processLimiter(bus.data() + at, int(std::min(size_t(block), bus.size() - at)));
    }
}

bool withinFullScale(const std::vector<Stereo32>& bus) {
    return std::all_of(bus.begin(), bus.end(), [](Stereo32 f) {
        return std::abs(f.left) <= 1.0f && std::abs(f.right) <= 1.0f;  // false for NaN
    });
}

TEST(Limiter, LoudSignalsNeverLeaveFullScaleAndNothingAllocates) {
    struct Case {
        const char* name;
        std::vector<float> signal;
    };
    const Case cases[] = {
        {"noise at 4", noise(48000, 4.0f)},
        {"step 0.5 to 2", steps(48000, 0.5f, 2.0f)},
        {"step 0.1 to 40", steps(48000, 0.1f, 40.0f)},
        {"bursts", [] {
             auto v = noise(48000, 0.3f);
             // 997 is odd, so the index alternates between even and odd and the spikes alternate
             // in sign: -9 at frame 0, 12 at frame 997.
             for (size_t i = 0; i < v.size(); i += 997) v[i] = i % 2 ? 12.0f : -9.0f;
             return v;
         }()},
    };
    for (const Case& c : cases) {
        for (int block : {1, 64, 4100}) {
            auto limiter = std::make_unique<TAVLimiter>(nullptr);
            std::vector<Stereo32> bus = stereo(c.signal, -1.5f);
            // Created after the limiter and the bus, so that only allocations made while
            // processing are counted.
            test::AllocationCounter allocations;
            limit(*limiter, bus, block);
            EXPECT_EQ(allocations.count(), 0u);
            EXPECT_TRUE(withinFullScale(bus)) << c.name << ", blocks of " << block;
        }
    }
}

TEST(Limiter, SignalsWithinFullScalePassUnchangedSixtyFourFramesLate) {
    // The threshold is 1, so the second level runs right up to it and must still pass without gain
    // reduction.
    for (float level : {0.5f, 1.0f}) {
        auto limiter = std::make_unique<TAVLimiter>(nullptr);
        const std::vector<Stereo32> input = stereo(noise(20000, level), -1.0f);
        std::vector<Stereo32> bus = input;
        limit(*limiter, bus);
        for (size_t i = 0; i < 64; ++i) ASSERT_EQ(bus[i].left, 0.0f);
        for (size_t i = 64; i < bus.size(); ++i) {
            ASSERT_NEAR(bus[i].left, input[i - 64].left, 1e-6f) << "level " << level << " frame " << i;
            ASSERT_NEAR(bus[i].right, input[i - 64].right, 1e-6f);
        }
    }
}

// A step to twice full scale: the first stage has the gain near a half by
// the time the loud frames leave its look-ahead, so the final clamp has
// little left to do.
TEST(Limiter, TheFirstStageCatchesAStepBeforeItLeavesTheLookAhead) {
    auto limiter = std::make_unique<TAVLimiter>(nullptr);
    std::vector<Stereo32> bus = stereo(std::vector<float>(1000, 0.5f));
    limit(*limiter, bus);
    // Exactly as many loud frames as the first look-ahead holds, so the gain is read when the
    // first of them is about to leave. A level of 2 calls for a gain of 0.5; the bounds below
    // allow 0.4 to 0.55.
    std::vector<Stereo32> loud = stereo(std::vector<float>(48, 2.0f), 1.0f);
    limit(*limiter, loud);
    EXPECT_LE(2.0f * limiter->stage1.gain, 1.1f);
    EXPECT_GT(2.0f * limiter->stage1.gain, 0.8f);
}

TEST(Limiter, RecoversAtMostByItsReleasePerFrame) {
    auto limiter = std::make_unique<TAVLimiter>(nullptr);
    std::vector<Stereo32> bus = stereo(noise(4800, 6.0f));
    limit(*limiter, bus);
    ASSERT_LT(limiter->stage1.gain, 0.5f);
    const float loudGain = limiter->stage1.gain;
    float gain1 = loudGain, gain2 = limiter->stage2.gain;
    bool recovered2 = false;
    // One frame per call, so that each rise in gain can be measured. The bounds are the release
    // ceiling for stage 1 and the constructed release for stage 2, plus a margin for rounding.
    for (int i = 0; i < 20000; ++i) {
        Stereo32 quiet{0.1f, -0.1f};
        limiter->processLimiter(&quiet, 1);
        EXPECT_LE(limiter->stage1.gain - gain1, 0.00005f + 1e-7f);
        EXPECT_LE(limiter->stage2.gain - gain2, 0.05f + 1e-6f);
        recovered2 = recovered2 || limiter->stage2.gain == 1.0f;
        gain1 = limiter->stage1.gain;
        gain2 = limiter->stage2.gain;
    }
    EXPECT_TRUE(recovered2);
    EXPECT_GT(gain1, loudGain);  // slowly on its way back: the release eased off while it overshot
}

TEST(Limiter, ResetDropsTheDelayedAudio) {
    auto limiter = std::make_unique<TAVLimiter>(nullptr);
    std::vector<Stereo32> bus = stereo(noise(1000, 0.8f));
    limit(*limiter, bus);
    limiter->resetLimiter();
    std::vector<Stereo32> next = stereo(std::vector<float>(100, 0.25f));
    limit(*limiter, next);
    for (size_t i = 0; i < 64; ++i) ASSERT_EQ(next[i].left, 0.0f) << i;
    EXPECT_NEAR(next[64].left, 0.25f, 1e-6f);
}

// Counting the window's age back from the frame number wrapped below zero in
// the first frames after a reset and dropped the loud frame from the window.
TEST(Limiter, APeakRightAfterAResetStaysInTheWindow) {
    auto limiter = std::make_unique<TAVLimiter>(nullptr);
    // With 47 frames the peak at frame 0 is still inside the 48-frame look-ahead at the end. A
    // peak of 4 calls for a gain of 0.25, while the 0.5 after it calls for no reduction, so a low
    // gain can come only from the peak.
    std::vector<Stereo32> bus = stereo(std::vector<float>(47, 0.5f));
    bus[0] = Stereo32{4.0f, 4.0f};
    limit(*limiter, bus);
    EXPECT_LT(limiter->stage1.gain, 0.6f);
}

TEST(Limiter, AFrameThatIsNotANumberLeavesTheLimiterWorking) {
    auto limiter = std::make_unique<TAVLimiter>(nullptr);
    std::vector<Stereo32> bus = stereo(noise(2000, 3.0f));
    bus[100] = Stereo32{std::nanf(""), 1.0f};
    bus[200] = Stereo32{INFINITY, -INFINITY};
    limit(*limiter, bus);
    EXPECT_TRUE(withinFullScale(bus));
    // A NaN that entered a running sum would stay there, since subtracting it again still gives
    // NaN; infinity minus infinity gives NaN too.
    EXPECT_TRUE(std::isfinite(limiter->stage1.peakSum));
    EXPECT_TRUE(std::isfinite(limiter->stage2.peakSum));
    EXPECT_LT(limiter->stage1.gain, 0.6f);
}

// Hours of running sums: each stage's sum stays the sum of its last window
// of smoothed peaks.
TEST(Limiter, PeakSumsDoNotDrift) {
    auto limiter = std::make_unique<TAVLimiter>(nullptr);
    std::vector<Stereo32> bus = stereo(noise(1 << 16, 5.0f));
    for (int round = 0; round < 40; ++round) {
        std::vector<Stereo32> copy = bus;
        limit(*limiter, copy, 4096);
    }
    for (const TAVLimiter::Stage* s : {&limiter->stage1, &limiter->stage2}) {
        float exact = 0.0f;
        // The cast wraps the index at 256: with the position at 2 and a window of 4, the slots
        // read are 1, 0, 255 and 254.
        for (int k = 1; k <= s->window; ++k) exact += s->peakRing[uint8_t(s->peakPosition - k)];
        EXPECT_NEAR(s->peakSum, exact, 1e-5f * exact);
    }
}

// Silence that meets a settled limiter skips the frames; what comes out, and
// what a later burst meets, is what running every frame gives.
TEST(Limiter, SilenceAtRestMatchesEveryFrame) {
    auto shortcut = std::make_unique<TAVLimiter>(nullptr);
    auto everyFrame = std::make_unique<TAVLimiter>(nullptr);
    const std::vector<Stereo32> burst = stereo(noise(3000, 4.0f));
    const int block = 700;
    bool rested = false;
    for (int round = 0; round < 2; ++round) {
        std::vector<Stereo32> a = burst, b = burst;
        // This makes 213000 frames. In blocks of 700 the fifth block holds the last 200 burst
        // frames and 500 of silence, and the final block is only 200 long.
        a.resize(a.size() + 300 * block);  // about four seconds of silence: the release settles
        b.resize(a.size());
        for (size_t at = 0; at < a.size(); at += block) {
            const int n = int(std::min(size_t(block), a.size() - at));
            rested = rested || shortcut->restsInSilence();
            shortcut->processLimiter(a.data() + at, n);
            everyFrame->processEveryFrame(b.data() + at, n);
        }
        ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(Stereo32))) << "round " << round;
    }
    EXPECT_TRUE(rested);
    // Skipped frames still have to move the positions and the frame number on, just as if they had
    // been run.
    for (auto [s, e] : {std::pair{&shortcut->stage1, &everyFrame->stage1}, {&shortcut->stage2, &everyFrame->stage2}}) {
        EXPECT_EQ(s->ringPosition, e->ringPosition);
        EXPECT_EQ(s->peakPosition, e->peakPosition);
        EXPECT_EQ(s->sampleNumber, e->sampleNumber);
        EXPECT_EQ(s->peakSum, e->peakSum);
        EXPECT_EQ(s->gain, e->gain);
    }
    EXPECT_EQ(shortcut->stage1.release, everyFrame->stage1.release);
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

// The panel's light: set by a block that pulls the gain down, not by one
// that stays within full scale, and never by silence.
TEST(Limiter, OnlyABlockThatReducesTheGainSetsTheLight) {
    struct Case {
        const char* what;
        float level;
        int32_t countdown;
    };
    const Case cases[] = {{"silence", 0.0f, 0}, {"within full scale", 0.8f, 0}, {"over full scale", 2.0f, 2}};
    for (const Case& c : cases) {
        // A new limiter for each case keeps one case's countdown from reaching the next.
        auto limiter = std::make_unique<TAVLimiter>(nullptr);
        std::vector<Stereo32> block(512, Stereo32{c.level, -c.level});
        limiter->processLimiter(block.data(), int(block.size()));
        EXPECT_EQ(limiter->lightCountdown.load(), c.countdown) << c.what;
    }
}

}  // namespace
}  // namespace tonvaro
