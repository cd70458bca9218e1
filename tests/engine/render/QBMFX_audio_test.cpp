#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/QBMFX.h"
#include "tests/engine/render/EffectTestEngine.h"
#include "tests/engine/render/EffectTestSignals.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

using test::TestSignal;

constexpr int kBlock = 512;
constexpr int kBeat = 24000;  // frames per beat at 120 BPM, 48000 Hz

// A master effect on its own engine, played block by block while the
// sequencer's beat moves on as it would at the engine's tempo.
struct MasterRig {
    std::unique_ptr<QBDSP> ownEngine;
    QBDSP* engine;
    std::unique_ptr<QBMFX> fx;
    double beatPhase = 0;

    // On an engine of its own at 48 kHz and 120 BPM.
    explicit MasterRig(int type) : ownEngine(test::makeEffectTestEngine()), engine(ownEngine.get()) { start(type); }
    // On a shared engine, which an engine per case would make slow.
    MasterRig(int type, QBDSP& shared) : engine(&shared) { start(type); }

    void start(int type) {
        fx = std::make_unique<QBMFX>(engine);
        fx->setEffectType(type);
    }

    double framesPerBeat() const { return 60.0 * engine->kSAMPLERATE / engine->currentTempo; }

    void process(Stereo32* frames, int count) {
        engine->beatPhaseBegin = beatPhase;
        beatPhase += count / framesPerBeat();
        beatPhase -= std::floor(beatPhase);
        engine->beatPhaseEnd = beatPhase;
        fx->process(frames, count);
    }
    // Plays `bus` in place; the pad is released at frame `releaseAt`.
    void play(std::vector<Stereo32>& bus, std::size_t releaseAt = std::numeric_limits<std::size_t>::max()) {
        for (std::size_t start = 0; start < bus.size(); start += kBlock) {
            if (start >= releaseAt) fx->setON(false);
            process(bus.data() + start, int(std::min<std::size_t>(kBlock, bus.size() - start)));
        }
    }
    // Presses the pad and plays a block of silence, so that the on-gain and
    // the block ramps have reached their goals.
    void pressAndSettle(float x, float y) {
        fx->setXY(x, y);
        fx->setON(true);
        std::vector<Stereo32> silence(kBlock);
        play(silence);
    }
};

bool hasTail(int type) { return type >= 1 && type <= 4; }

struct SweepCase {
    float rate;
    TestSignal signal;
};

class MasterEffectSweep : public ::testing::TestWithParam<SweepCase> {};

// Every type, pressed at the middle of the pad: a second for the delays to
// glide to their length, half a second of signal, then a release and three
// seconds of silence. The delays and the reverb ring on and die away; the
// other types fall silent with their input.
TEST_P(MasterEffectSweep, EveryTypeStaysFiniteBoundedAndFallsSilent) {
    const auto [rate, signal] = GetParam();
    auto engine = test::makeEffectTestEngine(rate);
    const auto second = std::size_t(rate);
    const std::size_t signalFrames = second / 2, tailFrames = 3 * second;
    for (int type = 0; type < kMfxTypeCount; ++type) {
        SCOPED_TRACE(std::string(mfxNames[type]));
        MasterRig rig(type, *engine);
        rig.pressAndSettle(0.6f, 0.6f);
        std::vector<Stereo32> leadIn(second);
        rig.play(leadIn);
        std::vector<Stereo32> input = test::makeSignal(signal, rate, signalFrames);
        input.resize(signalFrames + tailFrames);
        std::vector<Stereo32> bus = input;

        test::AllocationCounter allocations;
        rig.play(bus, signalFrames);
        EXPECT_EQ(allocations.count(), 0u);

        EXPECT_LT(test::peak(bus), 4.0f);
        if (type == 0) {
            EXPECT_TRUE(std::equal(bus.begin(), bus.end(), input.begin(), [](Stereo32 a, Stereo32 b) {
                return a.left == b.left && a.right == b.right;
            }));
            continue;
        }
        const double early = test::energy(bus, signalFrames + kBlock, signalFrames + second / 2);
        const double late = test::energy(bus, bus.size() - second / 2, bus.size());
        if (hasTail(type)) { EXPECT_GT(early, 1e-6); }
        EXPECT_LE(late, 1e-3 * early);
    }
}

// The corners of the pad drive feedback, resonance and drive to their limits.
TEST_P(MasterEffectSweep, EveryTypeStaysBoundedAtThePadsCorners) {
    const auto [rate, signal] = GetParam();
    auto engine = test::makeEffectTestEngine(rate);
    for (int type = 1; type < kMfxTypeCount; ++type) {
        for (auto [x, y] : {std::pair{0.0f, 0.0f}, std::pair{1.0f, 1.0f}, std::pair{0.0f, 1.0f}}) {
            SCOPED_TRACE(std::string(mfxNames[type]) + " at " + std::to_string(x) + ", " + std::to_string(y));
            MasterRig rig(type, *engine);
            rig.pressAndSettle(x, y);
            std::vector<Stereo32> bus = test::makeSignal(signal, rate, std::size_t(rate));
            rig.play(bus);
            EXPECT_LT(test::peak(bus), 8.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndSignals, MasterEffectSweep,
                         ::testing::Values(SweepCase{44100, TestSignal::Impulse}, SweepCase{44100, TestSignal::Sine},
                                           SweepCase{44100, TestSignal::Noise}, SweepCase{48000, TestSignal::Impulse},
                                           SweepCase{48000, TestSignal::Sine}, SweepCase{48000, TestSignal::Noise}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.rate)) + test::signalName(info.param.signal);
                         });

// A frame that is not a number must not stay in any type's lines.
TEST(MasterEffectAudio, ANonNumberOnTheBusLeavesEveryTypeFinite) {
    for (int type = 1; type < kMfxTypeCount; ++type) {
        SCOPED_TRACE(std::string(mfxNames[type]));
        MasterRig rig(type);
        rig.pressAndSettle(0.6f, 0.6f);
        std::vector<Stereo32> bus = test::makeSignal(TestSignal::Noise, 48000.0f, 8 * kBlock);
        bus[100] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
        rig.play(bus);
        EXPECT_LT(test::peak(bus), 8.0f);
    }
}

// The frame where the first echo of an impulse arrives on the left.
int firstEcho(const std::vector<Stereo32>& bus) {
    for (std::size_t i = 1; i < bus.size(); ++i) {
        if (bus[i].left != 0.0f) return int(i);
    }
    return -1;
}

TEST(MasterEffectAudio, StereoDelayEchoesFromOneBeatDownToAThirtySecond) {
    for (auto [x, delay] : {std::pair{0.0f, kBeat}, std::pair{1.0f, kBeat / 32}}) {
        SCOPED_TRACE(x);
        MasterRig rig(1);
        rig.pressAndSettle(x, 0.5f);
        std::vector<Stereo32> silence(kBlock);
        for (int block = 0; block < 1000 && rig.fx->delayCurrent != rig.fx->delayTarget; ++block) rig.play(silence);
        ASSERT_EQ(rig.fx->delayCurrent, rig.fx->delayTarget);
        rig.fx->lfoRate = rig.fx->lfoPhase = 0.0f;  // holds the 12-frame wobble at its centre

        std::vector<Stereo32> bus(kBeat + kBlock);
        bus[0] = {1.0f, 1.0f};
        rig.play(bus);
        EXPECT_EQ(firstEcho(bus), delay);
        EXPECT_FLOAT_EQ(bus[delay].left, 0.75f * 0.5f);  // the wet level at Y 0.5
    }
}

TEST(MasterEffectAudio, StereoDelayGlidesAtMostATenthOfTheDistancePer384Frames) {
    MasterRig rig(1);
    rig.pressAndSettle(0.0f, 0.5f);
    for (int block = 0; block < 1000 && rig.fx->delayCurrent != rig.fx->delayTarget; ++block) {
        std::vector<Stereo32> silence(kBlock);
        rig.play(silence);
    }
    rig.fx->setXY(1.0f, 0.5f);
    const float before = rig.fx->delayCurrent;
    const float distance = rig.fx->delayTarget - before;
    std::vector<Stereo32> bus(384);
    rig.process(bus.data(), 384);
    EXPECT_NEAR(rig.fx->delayCurrent - before, 0.1f * distance, 0.05f);
}

TEST(MasterEffectAudio, FlangerXYDelaysFrom600DownToAbout11Frames) {
    struct Case {
        float x, y;
        double delay;
    };
    for (Case c : {Case{0.0f, 0.0f, 600.0}, Case{1.0f, 1.0f, 11.16}}) {
        SCOPED_TRACE(c.delay);
        MasterRig rig(18);
        rig.pressAndSettle(c.x, c.y);
        std::vector<Stereo32> bus(2 * kBlock);
        bus[0] = {1.0f, 1.0f};
        rig.play(bus);
        // The echo's first arrival, spread over two frames by the fractional
        // read: its centre is the delay.
        const int first = firstEcho(bus);
        ASSERT_GT(first, 0);
        const double a = bus[first].left, b = bus[first + 1].left;
        EXPECT_NEAR(first + b / (a + b), c.delay, 0.01);
        EXPECT_NEAR(a + b, 0.5, 1e-4);  // the wet level
    }
}

// Frames the Vinyl takes to stop after a press at X, counted one by one.
int vinylStopFrames(float x) {
    MasterRig rig(7);
    rig.fx->setXY(x, 0.5f);
    rig.fx->setON(true);
    Stereo32 frame{};
    int frames = 0;
    while (rig.fx->vinylDeceleration != 0.0f && frames < 200000) {
        rig.process(&frame, 1);
        ++frames;
    }
    return frames;
}

TEST(MasterEffectAudio, VinylStopsSoonerTheFurtherLeftXIs) {
    EXPECT_NEAR(vinylStopFrames(0.0f), 1.0 / 0.000173, 30.0);  // about 5800
    EXPECT_NEAR(vinylStopFrames(1.0f), 1.0 / 0.000013, 400.0);  // about 77000
}

// At full speed the record plays what it has just recorded: the history from
// before the press must not be heard.
TEST(MasterEffectAudio, VinylPlaysOnlyWhatItRecordedSinceThePress) {
    auto playWithOldHistory = [](float old) {
        MasterRig rig(7);
        std::fill(std::begin(rig.fx->historyRing), std::end(rig.fx->historyRing), Stereo32{old, old});
        rig.fx->setXY(1.0f, 0.5f);
        rig.fx->setON(true);
        std::vector<Stereo32> bus = test::makeSignal(TestSignal::Sine, 48000.0f, 2 * kBlock);
        rig.play(bus);
        return bus;
    };
    const std::vector<Stereo32> clean = playWithOldHistory(0.0f), stale = playWithOldHistory(0.9f);
    for (int i = 0; i < 2 * kBlock; ++i) ASSERT_EQ(clean[i].left, stale[i].left) << i;
}

// The input, numbered frame by frame, so a replayed frame shows where it came from.
std::vector<Stereo32> numbered(std::size_t frames, std::size_t first) {
    std::vector<Stereo32> v(frames);
    for (std::size_t i = 0; i < frames; ++i) v[i] = {float(first + i), -float(first + i)};
    return v;
}

TEST(MasterEffectAudio, LooperRepeatsTheBeatFromTheLastHalfBeat) {
    MasterRig rig(5);
    std::vector<Stereo32> history = numbered(std::size_t(2 * kBeat), 0);
    rig.play(history);  // recorded while inactive
    rig.engine->beatPhaseBegin = 0.75;
    rig.fx->setXY(0.0f, 0.0f);
    rig.fx->setON(true);
    // One beat later every frame is the one of a beat before; the loop
    // starts at the half beat, a quarter beat before the press.
    std::vector<Stereo32> bus = numbered(std::size_t(2 * kBeat), std::size_t(2 * kBeat));
    for (std::size_t start = 0; start < bus.size(); start += kBlock) {
        rig.fx->process(bus.data() + start, int(std::min<std::size_t>(kBlock, bus.size() - start)));
    }
    const int wrap = kBeat - kBeat / 4;
    for (int i = wrap + 8; i < wrap + kBeat - 8; ++i) ASSERT_EQ(bus[i].left, float(2 * kBeat + i - kBeat)) << i;
}

TEST(MasterEffectAudio, LooperAboveHalfYPlaysThePreviousBeatBackwardsAtOnce) {
    MasterRig rig(5);
    std::vector<Stereo32> history = numbered(std::size_t(2 * kBeat), 0);
    rig.play(history);
    rig.engine->beatPhaseBegin = 0.25;
    rig.fx->setXY(0.0f, 0.7f);
    rig.fx->setON(true);
    std::vector<Stereo32> bus(static_cast<std::size_t>(kBeat));
    for (std::size_t start = 0; start < bus.size(); start += kBlock) {
        rig.fx->process(bus.data() + start, int(std::min<std::size_t>(kBlock, bus.size() - start)));
    }
    // The press came a quarter beat into the beat: the loop holds the beat
    // that ended then and plays it from its mirrored point downwards.
    const int press = 2 * kBeat, loopStart = press - kBeat - kBeat / 4;
    for (int i = kBlock; i < kBeat - kBeat / 4 - 8; ++i) {
        ASSERT_EQ(bus[i].left, float(loopStart + kBeat - kBeat / 4 - i)) << i;
    }
}

// With no loop length (no tempo to measure a beat by) the loop must not stall
// the block.
TEST(MasterEffectAudio, PitchLooperWithoutALoopLengthStillFinishesTheBlock) {
    MasterRig rig(6);
    rig.engine->currentTempo = 0.0;
    rig.fx->setON(true);
    ASSERT_EQ(rig.fx->depth, 0.0f);
    std::vector<Stereo32> bus = test::makeSignal(TestSignal::Sine, 48000.0f, kBlock);
    rig.fx->process(bus.data(), kBlock);
    EXPECT_LT(test::peak(bus), 1.0f);
}

TEST(MasterEffectAudio, ReleasingFadesOutOverOneBlockThenTheBusPasses) {
    MasterRig rig(10);
    rig.pressAndSettle(0.2f, 0.5f);
    rig.fx->setON(false);
    std::vector<Stereo32> bus = test::makeSignal(TestSignal::Noise, 48000.0f, kBlock);
    rig.play(bus);
    EXPECT_EQ(rig.fx->onGain, 0.0f);
    EXPECT_FALSE(rig.fx->active);

    const std::vector<Stereo32> input = test::makeSignal(TestSignal::Noise, 48000.0f, kBlock);
    bus = input;
    rig.play(bus);
    EXPECT_EQ(test::energy(bus, 0, kBlock), test::energy(input, 0, kBlock));
}

TEST(MasterEffectAudio, SlicerClosesInTheSinesNegativeHalf) {
    for (float y : {0.0f, 1.0f}) {
        SCOPED_TRACE(y);
        MasterRig rig(8);
        rig.pressAndSettle(0.0f, y);  // one slice per beat
        const std::vector<Stereo32> input = test::makeSignal(TestSignal::Noise, 48000.0f, std::size_t(kBeat));
        std::vector<Stereo32> bus = input;
        rig.play(bus);
        for (int i = 0; i < kBeat; ++i) {
            const double phase = std::fmod(double(kBlock + i) / kBeat, 1.0);
            const bool closed = y == 1.0f && phase > 0.55 && phase < 0.95;
            const bool open = y == 0.0f || (phase > 0.02 && phase < 0.45);
            if (closed) { ASSERT_EQ(bus[i].left, 0.0f) << i; }
            if (open) { ASSERT_EQ(bus[i].left, input[i].left) << i; }
        }
    }
}

// A new slice rate starts only at a block whose beat phase meets the running
// phase: from one slice per beat to two, that is near the end of a beat.
TEST(MasterEffectAudio, SlicerChangesRateWhereThePhasesMeet) {
    MasterRig rig(8);
    rig.pressAndSettle(0.0f, 1.0f);
    std::vector<Stereo32> block(kBlock);
    while (rig.beatPhase > 0.1) rig.play(block);
    rig.fx->setXY(0.5f, 1.0f);
    while (rig.beatPhase < 0.9) {
        rig.play(block);
        ASSERT_EQ(rig.fx->beatRate, 1.0f) << rig.beatPhase;
    }
    for (int i = 0; i < 8; ++i) rig.play(block);
    EXPECT_EQ(rig.fx->beatRate, 2.0f);
    EXPECT_EQ(rig.fx->beatRateIndex, 1);
}

// The filter's amplitude at a frequency for a sine of `level`, once settled.
float resonantGain(float level) {
    MasterRig rig(10);
    rig.pressAndSettle(0.3f, 1.0f);
    std::vector<Stereo32> silence(24 * kBlock);
    rig.play(silence);  // the cut-off glides to its target
    std::vector<Stereo32> bus(static_cast<std::size_t>(kBeat));
    // The resonance of the double step at a quiet level, where the damping
    // stays at its base.
    const double F = rig.fx->filter3.F, D = rig.fx->filter3.D;
    const double frequency = std::asin(F * (1.85 - 0.85 * D * F) / 2.0) * 2.0 * 48000.0 / M_PI;
    for (std::size_t i = 0; i < bus.size(); ++i) {
        const auto s = float(level * std::sin(2.0 * M_PI * frequency * double(i) / 48000.0));
        bus[i] = {s, s};
    }
    rig.play(bus);
    float out = 0;
    for (std::size_t i = bus.size() / 2; i < bus.size(); ++i) out = std::max(out, std::fabs(bus[i].left));
    return out / level;
}

TEST(MasterEffectAudio, ResonanceYieldsWhenTheFilterRingsLoudly) {
    const float quiet = resonantGain(0.001f), loud = resonantGain(1.0f);
    EXPECT_GT(quiet, 5.0f);
    EXPECT_LT(loud, 0.5f * quiet);
}

}  // namespace
}  // namespace tonvaro
