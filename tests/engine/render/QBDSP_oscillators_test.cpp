#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/render/VoiceSession.h"

namespace tonvaro {
namespace {

using test::VoiceSession;

constexpr double kPhaseScale = 1.0 / 2147483648.0;  // 2^-31

TEST(Oscillators, SuperSawPhasesRunAtTheDetuneRatiosAndMixAtTheMixWeights) {
    const double offsets[6] = {-0.09370107, -0.028445145, 0.028444976, 0.08700841, 0.14724472, 0.0};
    struct Case {
        float detune, mix;
        double spread;  // the detune law's factor on the offsets
    };
    for (const Case c : {Case{0, 0, 0}, Case{0.5f, 0.5f, 0.1}, Case{1, 1, 1}}) {
        SCOPED_TRACE(c.detune);
        VoiceSession s;
        s.useType(4, c.detune, c.mix);  // "SuperSAW"
        one_voice* voice = s.play(69);
        s.render(512);
        const one_osc_state& osc = voice->osc[0];
        // The centre at 440 Hz: 2^32 × 440 / 96000 per oversampled sample.
        EXPECT_NEAR(osc.superSpeed[0], 4294967296.0 * 440.0 / 96000.0, 20.0);
        for (int k = 1; k < 7; ++k)
            EXPECT_NEAR(double(osc.superSpeed[k]) / osc.superSpeed[0], std::exp2(c.spread * offsets[k - 1]), 1e-6) << k;
        const double x = c.mix;
        EXPECT_NEAR(s.e().temp_superMix_center, (0.99785 - 0.55366 * x) * kPhaseScale, 1e-15);
        EXPECT_NEAR(s.e().temp_superMix_side, (-0.73764 * x * x + 1.2841 * x + 0.044372) * kPhaseScale, 1e-15);
    }
}

TEST(Oscillators, TheFirstSampleSelectsTheWaveOfTheToneWithinTheTable) {
    struct Case {
        int note;
        float pitch;  // "Osc Pitch"
        int wave;
    };
    // Wave w serves tones 2w to 2w + 2; tones below 0 and from 128 take the ends.
    for (const Case c : {Case{69, 0, 34}, Case{0, -24, 0}, Case{127, 24, 63}, Case{100, 0.5f, 50}}) {
        SCOPED_TRACE(c.note);
        VoiceSession s;
        s.useType(0);
        s.set(4, c.pitch);
        one_voice* voice = s.play(c.note);
        s.render(64);
        EXPECT_EQ(voice->osc[0].wavetable, c.wave);
        EXPECT_EQ(voice->osc[1].wavetable, c.wave);
    }
}

TEST(Oscillators, PulseWidthMovesTheSecondSawOfEachPulse) {
    struct Case {
        float width;
        double highFraction;  // of a period above the pulse's midpoint
    };
    // The second saw sits 0.5 (width 0) to 0.98 (width 1) of a period later.
    for (const Case c : {Case{0, 0.5}, Case{0.5f, 0.74}, Case{1, 0.98}}) {
        SCOPED_TRACE(c.width);
        VoiceSession s;
        s.useType(1, c.width);  // "PULSE"
        s.play(33);              // 55 Hz: 1745 oversampled samples per period
        s.render(4096);          // the width glides in
        s.clear();
        s.render(17455);  // ten periods
        const auto [low, high] = std::minmax_element(s.voices.begin(), s.voices.end());
        const float middle = (*low + *high) / 2;
        const auto above = std::count_if(s.voices.begin(), s.voices.end(), [&](float x) { return x > middle; });
        EXPECT_NEAR(double(above) / double(s.voices.size()), c.highFraction, 0.01);
    }
}

TEST(Oscillators, HeldNoiseKeepsEachValueForItsHoldTime) {
    struct Case {
        const char* name;
        int type;
        float edit;
        int note;
        int hold;  // oversampled samples
    };
    // 2 samples, plus up to 320 scaled by the note: lo-fi noise holds longer
    // as the edit rises, chip noise as it falls.
    const Case cases[] = {
        {"chip, edit 1", 81, 1, 64, 2},
        {"chip, edit 0", 81, 0, 64, 322},
        {"chip, edit 0, an octave up", 81, 0, 76, 162},
        {"lo-fi, edit 0", 77, 0, 64, 2},
        {"lo-fi, edit 1", 77, 1, 64, 322},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceSession s;
        s.useType(c.type, c.edit);  // edit 2 at 0: the noise alone
        s.play(c.note);
        s.render(4096);
        const std::vector<float>& x = s.voices;
        int changes = 0;
        for (size_t i = 65; i < x.size(); ++i) {
            if (x[i] == x[i - 1]) continue;
            ++changes;
            ASSERT_EQ((i - 64) % size_t(c.hold), 0u) << i;
        }
        EXPECT_GT(changes, int(x.size() / size_t(c.hold) / 4));
    }
}

TEST(Oscillators, ColouredNoiseAtTheMiddleOfItsEditIsTheOpenLowPassAlone) {
    VoiceSession s;
    s.useType(73, 0.5f, 0);  // "Noise+SAW", the noise alone
    one_voice* voice = s.play(60);
    s.render(2048);
    EXPECT_EQ(s.part().noiseHP_F, 0.0f);
    EXPECT_EQ(voice->noiseHP.BP, 0.0f);
    EXPECT_EQ(voice->noiseHP.LP, 0.0f);
    EXPECT_EQ(s.e().osc2buf[1023], voice->noiseLP.LP);  // the last sample of the last stretch
    EXPECT_GT(test::rmsOf(s.voices), 0.01);
}

TEST(Oscillators, TriangleKeepsItsLevelAcrossThePitchRange) {
    // The integrator's speed factor holds the level; its leak takes some
    // off below middle C.
    std::vector<double> levels;
    for (const int note : {60, 84, 108}) {
        VoiceSession s;
        s.useType(2);  // "TRI"
        s.play(note);
        s.render(24000);
        levels.push_back(test::peakOf(s.voices, 24000));
    }
    EXPECT_NEAR(levels[1], levels[0], 0.1 * levels[1]);
    EXPECT_NEAR(levels[2], levels[1], 0.1 * levels[1]);
}

}  // namespace
}  // namespace tonvaro
