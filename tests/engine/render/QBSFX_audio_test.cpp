#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/render/QBSFX.h"
#include "tests/engine/render/EffectTestEngine.h"
#include "tests/engine/render/EffectTestSignals.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

using test::TestSignal;

constexpr int kBlock = 512;

// The send bus for a test signal: its left side.
std::vector<float> sendSignal(TestSignal signal, float rate, std::size_t frames) {
    std::vector<float> send;
    for (const Stereo32& f : test::makeSignal(signal, rate, frames)) send.push_back(f.left);
    return send;
}

// The return of the whole send bus, block by block, over what `out` held.
void play(QBSFX& fx, const std::vector<float>& send, std::vector<Stereo32>& out) {
    for (std::size_t start = 0; start < send.size(); start += kBlock) {
        fx.process(send.data() + start, out.data() + start, int(std::min<std::size_t>(kBlock, send.size() - start)));
    }
}

std::vector<Stereo32> play(QBSFX& fx, const std::vector<float>& send) {
    std::vector<Stereo32> out(send.size(), Stereo32{1.0f, -1.0f});
    play(fx, send, out);
    return out;
}

struct SweepCase {
    float rate;
    TestSignal signal;
};

class SendEffectSweep : public ::testing::TestWithParam<SweepCase> {};

// Every type at the middle of its edit range: half a second of signal, then
// three and a half seconds of silence in which every tail dies away.
TEST_P(SendEffectSweep, EveryTypeStaysFiniteBoundedAndDecays) {
    const auto [rate, signal] = GetParam();
    auto engine = test::makeEffectTestEngine(rate);
    const auto second = std::size_t(rate);
    const std::size_t signalFrames = second / 2;
    std::vector<float> send = sendSignal(signal, rate, signalFrames);
    send.resize(signalFrames + 7 * second / 2);
    for (int type = 0; type < kSfxTypeCount; ++type) {
        SCOPED_TRACE(std::string(sfxNames[type]));
        auto fx = std::make_unique<QBSFX>(engine.get());
        fx->sampleRateChanged();
        fx->setEffectType(type);
        fx->setEdit(0.5f);

        std::vector<Stereo32> out(send.size(), Stereo32{1.0f, -1.0f});
        test::AllocationCounter allocations;
        play(*fx, send, out);
        EXPECT_EQ(allocations.count(), 0u);

        EXPECT_LT(test::peak(out), 4.0f);
        // The response to the signal and the first half second after it,
        // against the last half second.
        const double response = test::energy(out, 0, signalFrames + second / 2);
        const double late = test::energy(out, out.size() - second / 2, out.size());
        if (type == 0) {
            EXPECT_EQ(test::energy(out, 0, out.size()), 0.0);
        } else {
            EXPECT_GT(response, 1e-6);
            EXPECT_LE(late, 0.05 * response);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndSignals, SendEffectSweep,
                         ::testing::Values(SweepCase{44100, TestSignal::Impulse}, SweepCase{44100, TestSignal::Sine},
                                           SweepCase{44100, TestSignal::Noise}, SweepCase{48000, TestSignal::Impulse},
                                           SweepCase{48000, TestSignal::Sine}, SweepCase{48000, TestSignal::Noise}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.rate)) + test::signalName(info.param.signal);
                         });

// The frames, from `from` on, where the left or right return is not silent.
std::vector<int> soundingFrames(const std::vector<Stereo32>& out, int from = 0) {
    std::vector<int> frames;
    for (int i = from; i < int(out.size()); ++i) {
        if (out[i].left != 0.0f || out[i].right != 0.0f) frames.push_back(i);
    }
    return frames;
}

// At 120 BPM, 48 kHz and a quarter-note beat: the echo crosses to the other
// line after one delay and comes back on the other side after two.
TEST(SendEffectAudio, DelaysEchoOnceOnEachSideWithoutFeedback) {
    auto engine = test::makeEffectTestEngine();
    struct Case {
        int type;
        int delay;
    };
    for (Case c : {Case{1, 24043}, Case{5, 3000}}) {
        SCOPED_TRACE(c.type);
        auto fx = std::make_unique<QBSFX>(engine.get());
        fx->setEffectType(c.type);
        fx->setEdit(0.0f);
        std::vector<float> send(std::size_t(4 * c.delay));
        send[0] = 1.0f;
        const std::vector<Stereo32> out = play(*fx, send);
        EXPECT_EQ(soundingFrames(out), (std::vector<int>{c.delay, 2 * c.delay}));
        EXPECT_FLOAT_EQ(out[c.delay].left, 1.0f);
        EXPECT_FLOAT_EQ(out[c.delay].right, 0.18f);
        EXPECT_FLOAT_EQ(out[2 * c.delay].left, 0.09f);
        EXPECT_FLOAT_EQ(out[2 * c.delay].right, 0.5f);

        fx->setEdit(1.0f);  // feedback 0.95: the echoes go on
        fx->clearState();
        const std::vector<Stereo32> repeated = play(*fx, send);
        EXPECT_GT(test::energy(repeated, std::size_t(3 * c.delay), repeated.size()), 0.01);
    }
}

// A sample that is not a number must not stay in any type's lines: the
// return stays finite and the tail of earlier input goes on.
TEST(SendEffectAudio, ANonNumberOnTheSendBusLeavesEveryTypeFinite) {
    auto engine = test::makeEffectTestEngine();
    for (int type = 1; type < kSfxTypeCount; ++type) {
        SCOPED_TRACE(std::string(sfxNames[type]));
        auto fx = std::make_unique<QBSFX>(engine.get());
        fx->setEffectType(type);
        fx->setEdit(0.5f);
        std::vector<float> send = sendSignal(TestSignal::Noise, 48000.0f, 24000);
        send[2000] = std::numeric_limits<float>::quiet_NaN();
        send[3000] = std::numeric_limits<float>::infinity();
        send.resize(48000);
        const std::vector<Stereo32> out = play(*fx, send);
        EXPECT_LT(test::peak(out), 4.0f);
        EXPECT_GT(test::energy(out, 24000, 26000), 0.0);
    }
}

}  // namespace
}  // namespace tonvaro
