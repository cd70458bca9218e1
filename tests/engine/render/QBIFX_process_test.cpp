#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/QBIFX.h"
#include "tests/engine/render/InsertEffectRig.h"

namespace tonvaro {
namespace {

using test::InsertEffectRig;

struct Signal {
    const char* name;
    std::vector<float> (*make)(size_t length, float rate);
};

const Signal kSignals[] = {
    {"impulse", [](size_t n, float) { return test::impulse(n); }},
    {"sine", [](size_t n, float rate) { return test::sine(n, 440.0 / rate); }},
    {"noise", [](size_t n, float) { return test::noise(n); }},
};

// Every type at both common rates.
class InsertEffectAtRate : public ::testing::TestWithParam<float> {
protected:
    float rate = GetParam();
    std::unique_ptr<QBDSP> engine = test::makeEffectTestEngine(rate);
};

INSTANTIATE_TEST_SUITE_P(CommonRates, InsertEffectAtRate, ::testing::Values(44100.0f, 48000.0f),
                         [](const auto& info) { return std::to_string(int(info.param)); });

// An eighth of a second of each signal and as much silence, at both ends of
// the edit range, beyond it, and with the edit swept across it block by
// block (the moving-edit paths): every type's output stays finite and
// within a few times the input.
TEST_P(InsertEffectAtRate, EveryTypeStaysFiniteAndBounded) {
    for (int type = 0; type < kIfxTypeCount; ++type) {
        for (const Signal& signal : kSignals) {
            // -1: swept from 0 to 1; 3: beyond the control's range, as a host may send.
            for (float edit : {0.0f, 1.0f, -1.0f, 3.0f}) {
                SCOPED_TRACE(std::string(signal.name) + " type " + std::to_string(type) + " edit " +
                             std::to_string(edit));
                InsertEffectRig rig(*engine, type, edit < 0 ? 0.0f : edit);
                const auto frames = size_t(rate / 8);
                std::vector<float> samples = test::thenSilence(signal.make(frames, rate), frames);
                if (rig.oversampled()) samples.resize(2 * samples.size(), 0.0f);
                const float inputPeak = test::peakOf(samples);
                const size_t perBlock = rig.oversampled() ? 1024 : 512;
                for (size_t at = 0; at + perBlock <= samples.size(); at += perBlock) {
                    if (edit < 0) rig.fx->setEditTarget(float(at) / float(samples.size()));
                    rig.block(samples.data() + at, 512);
                }
                ASSERT_TRUE(test::allFinite(samples));
                EXPECT_LE(test::peakOf(samples), 8.0f * inputPeak);
            }
        }
    }
}

// A burst of noise, then three seconds of silence at a middle edit: what
// the types leave behind dies away.
TEST_P(InsertEffectAtRate, EveryTailDecays) {
    for (int type = 0; type < kIfxTypeCount; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        InsertEffectRig rig(*engine, type, 0.5f);
        const size_t scale = rig.oversampled() ? 2 : 1;
        const std::vector<float> burst = test::noise(size_t(rate / 4));
        const std::vector<float> out = rig.run(test::thenSilence(burst, scale * size_t(3 * rate)));
        ASSERT_TRUE(test::allFinite(out));
        EXPECT_LT(test::peakOf(out, out.size() - scale * size_t(rate / 10)), 1e-3f) << "peak " << test::peakOf(out);
    }
}

// A voice gone wrong must not leave the effect's rings and filters broken.
TEST_P(InsertEffectAtRate, SamplesThatAreNotNumbersEnterAsSilence) {
    std::vector<float> input = test::noise(4096);
    input[100] = std::nanf("");
    input[700] = INFINITY;
    for (int type = 1; type < kIfxTypeCount; ++type) {
        InsertEffectRig rig(*engine, type, 0.5f);
        EXPECT_TRUE(test::allFinite(rig.run(input))) << "type " << type;
    }
}

class InsertEffectFigures : public ::testing::Test {
protected:
    std::unique_ptr<QBDSP> engine = test::makeEffectTestEngine();  // 48 kHz, 120 BPM

    // The first sample after the impulse at 0 that is not silent, or -1.
    static long firstEcho(const std::vector<float>& out) {
        for (size_t i = 1; i < out.size(); ++i) {
            if (out[i] != 0.0f) return long(i);
        }
        return -1;
    }
};

TEST_F(InsertEffectFigures, TypeZeroAnEffectOffAndUnknownTypesLeaveTheSignalAlone) {
    const std::vector<float> input = test::noise(4096);
    struct Case {
        int type;
        bool on;
    };
    for (Case c : {Case{0, true}, Case{14, false}, Case{2, false}, Case{34, true}, Case{-1, true}}) {
        InsertEffectRig rig(*engine, c.type, 0.7f);
        rig.fx->setFXON(c.on);
        EXPECT_EQ(rig.run(input), input) << "type " << c.type << (c.on ? " on" : " off");
    }
}

TEST_F(InsertEffectFigures, TempoDelaysEchoAfterTheirLength) {
    struct Case {
        int type;
        double tempo;
        long echo;  // samples at 48 kHz
    };
    // At 10 BPM a quarter note no longer fits the ring: the delay heard is
    // its length modulo the ring, read inside it.
    for (Case c : {Case{14, 120, 24056}, Case{18, 120, 3000}, Case{17, 120, 5984}, Case{14, 10, 288056 % 131072}}) {
        engine->currentTempo = c.tempo;
        InsertEffectRig rig(*engine, c.type, 0.5f);
        const std::vector<float> out = rig.run(test::impulse(size_t(c.echo) + 600));
        EXPECT_EQ(firstEcho(out), c.echo) << "type " << c.type << " at " << c.tempo << " BPM";
        EXPECT_FLOAT_EQ(out[size_t(c.echo)], 0.85f);  // the wet level at edit 0.5
    }
}

TEST_F(InsertEffectFigures, TempoDelaysStayInsideTheRingAtAnyTempo) {
    for (double tempo : {0.5, 7.0, 999.0, 1.0e7}) {
        engine->currentTempo = tempo;
        for (int type = 14; type <= 19; ++type) {
            InsertEffectRig rig(*engine, type, 1.0f);
            EXPECT_TRUE(test::allFinite(rig.run(test::noise(20000)))) << "type " << type << " at " << tempo;
        }
    }
}

TEST_F(InsertEffectFigures, BitCrusherQuantisesToItsLevels) {
    struct Case {
        float edit;
        float levels;
    };
    const std::vector<float> input = test::sine(2048, 0.013, 0.9f);
    // Levels 2^(14 × (1 - E/2)^4): (3/4)^4 = 0.31640625.
    const Case cases[] = {{0.0f, 16384.0f}, {1.0f, std::exp2(14.0f / 16.0f)}, {0.5f, std::exp2(14.0f * 0.31640625f)}};
    for (Case c : cases) {
        InsertEffectRig rig(*engine, 4, c.edit);
        const std::vector<float> out = rig.run(input);
        for (size_t i = 0; i < out.size(); ++i) {
            const float steps = out[i] * c.levels;
            ASSERT_NEAR(steps, std::round(steps), 2e-3f) << "edit " << c.edit << " sample " << i;
            ASSERT_LE(std::abs(out[i] - input[i]), 0.5f / c.levels + 1e-6f);
        }
    }
}

TEST_F(InsertEffectFigures, BitCrusherFollowsAMovingEditInsideTheBlock) {
    InsertEffectRig rig(*engine, 4, 0.0f);
    rig.fx->setEditTarget(1.0f);
    std::vector<float> block = test::sine(512, 0.013, 0.9f);
    const std::vector<float> input = block;
    rig.block(block.data(), 512);
    EXPECT_NEAR(block[1], input[1], 1e-4f);                    // still fine at the start
    EXPECT_NEAR(std::abs(block[511]) * 1.834f, 1.0f, 0.01f);  // coarse by the end
}

TEST_F(InsertEffectFigures, DecimatorHoldsEachSampleForItsLength) {
    struct Case {
        float rate;
        float edit;
        int hold;
    };
    for (Case c : {Case{48000, 1.0f, 44}, Case{44100, 1.0f, 41}, Case{48000, 0.5f, 22}, Case{48000, 0.0f, 1}}) {
        test::setTestRate(*engine, c.rate);
        InsertEffectRig rig(*engine, 3, c.edit);
        std::vector<float> ramp(3000);
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i + 1);
        const std::vector<float> out = rig.run(ramp);
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i], float(i - i % size_t(c.hold) + 1)) << "rate " << c.rate << " edit " << c.edit;
        }
    }
}

// The low shelf at DC and far above its corner; the gentle slope needs a
// few seconds to settle at 0 Hz.
TEST_F(InsertEffectFigures, LowEqShelvesTheLowsBy22Decibels) {
    auto decibels = [](float gain) { return 20.0f * std::log10(gain); };
    struct Case {
        float edit;
        float shelf;
    };
    for (Case c : {Case{1.0f, 22.0f}, Case{0.0f, -22.0f}, Case{0.5f, 0.0f}}) {
        InsertEffectRig dc(*engine, 6, c.edit);
        const std::vector<float> settled = dc.run(std::vector<float>(4 * 48000, 0.01f));
        EXPECT_NEAR(decibels(settled.back() / 0.01f), c.shelf, 0.1f) << "edit " << c.edit;

        InsertEffectRig high(*engine, 6, c.edit);
        const std::vector<float> out = high.run(test::sine(48000, 0.25, 0.5f));
        EXPECT_NEAR(decibels(test::peakOf(out, 24000) / 0.5f), 0.0f, 0.3f) << "edit " << c.edit;
    }
}

TEST_F(InsertEffectFigures, FreeDelayGlidesByAtMostHalfASamplePerSample) {
    InsertEffectRig rig(*engine, 20, 0.0f);
    std::vector<float> block(512, 0.0f);
    for (int settle = 0; settle < 40; ++settle) rig.block(block.data(), 512);
    ASSERT_EQ(rig.fx->delayPosition, rig.fx->delayTarget);
    rig.fx->setEditTarget(1.0f);
    float before = rig.fx->delayPosition;
    int moving = 0;
    for (int b = 0; b < 40; ++b) {
        rig.block(block.data(), 512);
        const float moved = std::abs(rig.fx->delayPosition - before);
        EXPECT_LE(moved, 256.0f + 1e-3f);
        moving += moved > 0 ? 1 : 0;
        before = rig.fx->delayPosition;
    }
    EXPECT_GT(moving, 15);  // about 4800 samples of delay travelled 256 a block
    EXPECT_EQ(rig.fx->delayPosition, rig.fx->delayTarget);
    EXPECT_NEAR(rig.fx->delayTarget, -0.91875f * 5200.0f * 1.05f, 0.01f);
}

TEST_F(InsertEffectFigures, ManualFlangerSweepMovesAtMostFiveTenThousandthsPerSample) {
    InsertEffectRig rig(*engine, 24, 0.0f);
    std::vector<float> block(512, 0.0f);
    rig.block(block.data(), 512);
    rig.fx->setEditTarget(1.0f);
    float before = rig.fx->delayPosition;
    for (int b = 0; b < 12; ++b) {
        rig.block(block.data(), 512);
        EXPECT_LE(std::abs(rig.fx->delayPosition - before), 0.0005f * 512 + 1e-4f);
        before = rig.fx->delayPosition;
    }
    EXPECT_EQ(rig.fx->delayPosition, 1.0f);
}

// "Phaser 2" is the filtered signal alone, which has no DC; the others mix
// 0.7 × (dry + wet).
TEST_F(InsertEffectFigures, PhaserTwoOutputsOnlyTheFilteredSignal) {
    struct Case {
        int type;
        float settled;
    };
    for (Case c : {Case{26, 0.35f}, Case{27, 0.0f}, Case{28, 0.35f}}) {
        InsertEffectRig rig(*engine, c.type, 0.5f);
        const std::vector<float> out = rig.run(std::vector<float>(2 * 48000, 0.5f));
        EXPECT_NEAR(out.back(), c.settled, 1e-3f) << "type " << c.type;
    }
}

TEST_F(InsertEffectFigures, SlicerKeepsItsDivisionUntilTheNewOneLinesUp) {
    InsertEffectRig rig(*engine, 30, 0.0f);  // one slice per beat
    std::vector<float> block(480, 1.0f);      // 50 blocks a beat at 120 BPM
    for (int b = 0; b < 55; ++b) rig.block(block.data(), 480);
    ASSERT_EQ(rig.fx->sliceRate, 1.0f);
    rig.fx->setEditTarget(0.5f);  // four slices per beat
    rig.block(block.data(), 480);  // the edit ramps to 0.5 in this block
    rig.block(block.data(), 480);
    EXPECT_EQ(rig.fx->sliceRate, 1.0f);  // a tenth into the beat: not lined up
    for (int b = 0; b < 50; ++b) rig.block(block.data(), 480);
    EXPECT_EQ(rig.fx->sliceRate, 4.0f);
    EXPECT_EQ(rig.fx->sliceDivision, 3);
}

TEST_F(InsertEffectFigures, SidechainerRunsPastTheBeatInsideABlockAndRestartsWithTheNext) {
    InsertEffectRig rig(*engine, 33, 1.0f);
    std::vector<float> block(4100, 0.5f);
    rig.beat = 0.95;
    rig.block(block.data(), 4100);
    EXPECT_NEAR(rig.fx->lfoPhase, 0.95f + 4100.0f / 24000.0f, 1e-3f);  // above 1
    rig.block(block.data(), 100);
    EXPECT_NEAR(rig.fx->lfoPhase, float(rig.engine->beatPhaseBegin) + 100.0f / 24000.0f, 1e-4f);
}

}  // namespace
}  // namespace tonvaro
