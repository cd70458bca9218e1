#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/render/VoiceSession.h"

namespace tonvaro {
namespace {

using test::VoiceSession;

// The oscillator buffers and the voice's mix of the last stretch, from its first sample.
struct Buffers {
    std::vector<float> osc1, osc2, mix;
};
Buffers lastStretch(QBDSP& e, const one_voice& voice, uint32_t count) {
    const auto from = long(voice.sampleStartOffset);
    return {{e.osc1buf + from, e.osc1buf + count}, {e.osc2buf + from, e.osc2buf + count},
            {e.voicemix + from, e.voicemix + count}};
}

TEST(OscillatorCombinations, RingTypesWithBothGainsOneGiveExactlyTheProduct) {
    for (int type = 24; type <= 33; ++type) {
        SCOPED_TRACE(type);
        VoiceSession s;
        s.useType(type, 0.6f, 0.5f);  // oscillator 2 a little higher; both gains 1
        ASSERT_EQ(s.part().oscSetup[0].gain, 1.0f);
        ASSERT_EQ(s.part().oscSetup[1].gain, 1.0f);
        one_voice* voice = s.play(60);
        s.render(512);
        const Buffers b = lastStretch(s.e(), *voice, 1024);
        for (size_t i = 0; i < b.mix.size(); ++i) ASSERT_EQ(b.mix[i], b.osc1[i] * b.osc2[i]) << i;
        EXPECT_GT(test::rmsOf(b.mix), 0.01);
    }
}

TEST(OscillatorCombinations, UnequalRingGainsBlendInTheSum) {
    VoiceSession s;
    s.useType(28, 0.6f, 0.75f);  // gains 0.5 and 1
    one_voice* voice = s.play(60);
    s.render(512);
    const Buffers b = lastStretch(s.e(), *voice, 1024);
    for (size_t i = 0; i < b.mix.size(); ++i) {
        const float a = 0.5f * b.osc1[i], c = b.osc2[i];
        ASSERT_NEAR(b.mix[i], a * c + 0.5f * (a + c), 1e-6) << i;
    }
}

TEST(OscillatorCombinations, HardSyncRestartsTheSlaveAtEveryMasterWrap) {
    VoiceSession s;
    s.useType(17, 0.1f, 0);  // "Sync: SAW+SAW", the slave 4.8 semitones up and heard alone
    s.play(69);              // the master at 440 Hz
    s.render(24000);

    // The master's wraps: 440 per second, each marked with the fraction of a
    // sample elapsed since it (× 100000).
    int wraps = 0;
    for (uint32_t i = 0; i < 1024; ++i) {
        const float mark = s.e().syncbuf[i];
        if (mark == 0) continue;
        ++wraps;
        EXPECT_GT(mark, 0.0f);
        EXPECT_LT(mark, 100000.0f);
    }
    EXPECT_NEAR(wraps, 1024 * 440.0 / 96000.0, 1.0);

    // Restarted at every master period, the slave's sound repeats at 440 Hz,
    // and its own frequency is gone.
    const double slave = 440.0 * std::exp2(4.8 / 12.0);
    const double fundamental = test::magnitudeAt(s.output, 440, 48000, 4096);
    EXPECT_GT(fundamental, 0.02);
    EXPECT_LT(test::magnitudeAt(s.output, slave, 48000, 4096), fundamental / 20);
}

TEST(OscillatorCombinations, CrossModulationDepthMovesOnlyTheCarriersPhase) {
    // "1Oct: SAW" renders the plain saw the carrier of "Xfm: SAW+SINE" starts from.
    const auto carrier = [](int type, float depth) {
        VoiceSession s;
        s.useType(type, type == 7 ? 0.5f : depth, 0.5f);
        one_voice* voice = s.play(60);
        s.render(512);
        return lastStretch(s.e(), *voice, 1024).osc1;
    };
    const std::vector<float> plain = carrier(7, 0);
    EXPECT_EQ(carrier(39, 0), plain);  // a sine modulator at depth 0: untouched
    EXPECT_NE(carrier(39, 0.5f), plain);

    // A saw modulator jumps; the carrier dips (by a factor 0..1) while it does.
    const std::vector<float> dipped = carrier(34, 0);
    int dips = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_LE(std::abs(dipped[i]), std::abs(plain[i]) + 1e-6f) << i;
        ASSERT_GE(dipped[i] * plain[i], 0.0f) << i;
        dips += std::abs(dipped[i]) < 0.9f * std::abs(plain[i]);
    }
    EXPECT_GT(dips, 0);
}

TEST(OscillatorCombinations, GainTypesDriveBothOscillatorsIntoAnInvertingSoftClipper) {
    VoiceSession s;
    s.useType(5, 0.5f, 1);  // "SAW+Gain": oscillator 2 an octave up, both driven by 2.2
    one_voice* voice = s.play(48);
    s.render(512);
    const Buffers b = lastStretch(s.e(), *voice, 1024);
    int clipped = 0;
    for (size_t i = 0; i < b.mix.size(); ++i) {
        const float sum = 2.2f * (b.osc1[i] + b.osc2[i]);
        ASSERT_LE(std::abs(b.mix[i]), 1.88f * 2 / 3 + 1e-6f) << i;
        if (std::abs(sum) > 0.01f) {
            ASSERT_LT(b.mix[i] * sum, 0.0f) << i;
        }
        clipped += std::abs(sum) >= 1 / 1.88f;
    }
    EXPECT_GT(clipped, 100);
}

}  // namespace
}  // namespace tonvaro
