/*
 * Checks the pure setup arithmetic that turns a part's 0 to 1 settings into values for rendering:
 * envelope seconds, gain, filter damping, noise colour, super-saw ratios and oscillator kinds. The
 * filter, noise and oscillator tests write into a fresh part record and read back the fields the
 * call filled in. The expected numbers are spelled out as formulas where that shows how a result
 * is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/PartSetup.h"

namespace tonvaro {
namespace {

TEST(PartSetup, EnvelopeAndLevelLaws) {
    EXPECT_FLOAT_EQ(envelopeStageSeconds(0.5f), 1.0f);
    EXPECT_NEAR(envelopeStageSeconds(0.4999999f), 1.0f, 1e-5);  // both branches meet at 1 s
    EXPECT_FLOAT_EQ(envelopeStageSeconds(1.0f), 15.0f);
    // Below the middle the time falls off quickly: 0.25 gives 0.25 s against 1 s at 0.5, while the
    // upper half climbs to 15 s.
    EXPECT_FLOAT_EQ(envelopeStageSeconds(0.25f), 0.25f);
    EXPECT_NEAR(envelopeStageSeconds(0.75f), 5.618, 1e-3);
    EXPECT_EQ(envelopeStageSeconds(0.0f), 0.0f);
    EXPECT_NEAR(levelLaw(0.8f), 0.50088, 1e-4);
    EXPECT_NEAR(levelLaw(1.0f), 2.0, 1e-3);
    EXPECT_EQ(levelLaw(0.0f), 0.0f);
    // Unity gain sits near 0.9, so the top tenth of the range is boost up to about 2, and zero
    // must be exact silence.
    EXPECT_NEAR(levelLaw(0.9f), 1.0, 2e-3);
}

TEST(PartSetup, FilterDampingAndCorrector) {
    struct Case {
        uint32_t type;
        float reso;
        float q;
        float corrector;
    };
    // One call gives two results: the corrector is returned and the damping lands in
    // Q_PRECOMPUTED. For type 3 at 0.5 the damping is 2 × 0.575² = 0.66125 and the corrector 1 −
    // 0.46² = 0.7884.
    const Case cases[] = {
        {0, 0.8f, 2 * 0.2f * 0.2f, 1.0f},
        {17, 0.8f, 2 * 0.2f * 0.2f, 1.0f},
        {1, 0.5f, 0.5f, 1.0f - std::pow(0.325f, 3.0f)},
        {3, 0.5f, float(2 * (1 - 0.425) * (1 - 0.425)), 1.0f - 0.46f * 0.46f},
        {4, 0.5f, 0.5f, 1.0f - 0.5f},
        {13, 1.0f, 0.0f, 1.0f - std::pow(0.75f, 3.0f)},
        {15, 1.0f, float(2 * 0.15 * 0.15), 1.0f - std::pow(0.93f, 0.7f)},
        {16, 1.0f, 0.0f, 1.0f - std::sqrt(0.75f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto part = std::make_unique<one_part_param>();
        part->filterType = c.type;
        part->filterQ = c.reso;
        EXPECT_NEAR(precompute_Q(*part), c.corrector, 1e-6);
        EXPECT_NEAR(part->Q_PRECOMPUTED, c.q, 1e-6);
    }
}

TEST(PartSetup, NoiseColour) {
    auto part = std::make_unique<one_part_param>();
    setNoiseFilter(*part, 0.5f);
    float loF = 0.292f;
    // At 0.5 this is 0.292 × (1.85 − 0.3723), about 0.4315, with the high-pass side still at zero.
    EXPECT_NEAR(part->noiseLP_F, loF * (1.85f - 0.85f * 1.5f * loF), 1e-6);
    EXPECT_EQ(part->noiseLP_D, 1.5f);
    EXPECT_EQ(part->noiseHP_F, 0.0f);
    setNoiseFilter(*part, 7.0f);  // clamped to 1
    EXPECT_NEAR(part->noiseHP_F, 0.83f * (1.85f - 0.85f * 1.17f * 0.83f), 1e-6);
}

TEST(PartSetup, SuperSawDetuneAndMix) {
    one_osc_setup osc;
    osc.SSDetune = 0;
    computeSuperSawDetune(osc);
    for (float f : osc.superFreq) EXPECT_EQ(f, 1.0f);
    osc.SSDetune = 1;
    computeSuperSawDetune(osc);
    EXPECT_EQ(osc.superFreq[0], 1.0f);
    EXPECT_NEAR(osc.superFreq[1], std::exp2(-0.09370107), 1e-6);
    EXPECT_NEAR(osc.superFreq[5], std::exp2(0.14724472), 1e-6);
    EXPECT_EQ(osc.superFreq[6], 1.0f);
    osc.SSDetune = 0.6f;  // compared widened to double: 0.6f is just above 0.6
    computeSuperSawDetune(osc);
    // The exponent is 0.118 × −0.0937, about −0.011, so this voice is barely flat compared with
    // 0.937 at full detune.
    EXPECT_NEAR(osc.superFreq[1], std::exp2((0.88 * 0.6 - 0.41) * -0.09370107), 1e-6);

    setSuperSawMix(osc, 1.0f);
    // Mix gains are stored divided by 2^31; multiplying back gives about 0.444 here and 0.591 for
    // index 3.
    EXPECT_NEAR(osc.superMix[0] * 2147483648.0, 0.99785 - 0.55366, 1e-6);
    EXPECT_NEAR(osc.superMix[3] * 2147483648.0, -0.73764 + 1.2841 + 0.044372, 1e-6);
}

TEST(PartSetup, OscillatorKindsByType) {
    struct Case {
        int type;
        uint32_t osc1, osc2;
        float gain1, gain2, pitch2;
    };
    const Case cases[] = {
        {0, 1, 1, 0.5f, 0.5f, 0},    {4, 5, 0, 1, 0, 0},       {21, 3, 2, 0, 1, 0},   {22, 4, 4, 1, 0, 0},
        {35, 1, 1, 1, 1, 0},         {52, 1, 5, 1, 1, 7},      {53, 1, 5, 1, 0, 12},  {63, 2, 5, 1, 0, 24},
        {66, 3, 5, 1, 0, 7},         {77, 1, 7, 1, 0, 0},      {81, 0, 8, 0, 1, 0},   {82, 0, 9, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto part = std::make_unique<one_part_param>();
        part->partType = c.type;
        // A nonzero width makes the reset to 0 by each of these types visible.
        part->PW = 0.7f;
        setupOscillatorsForType(*part);
        EXPECT_EQ(part->oscSetup[0].type, c.osc1);
        EXPECT_EQ(part->oscSetup[1].type, c.osc2);
        EXPECT_EQ(part->oscSetup[0].gain, c.gain1);
        EXPECT_EQ(part->oscSetup[1].gain, c.gain2);
        EXPECT_EQ(part->oscSetup[1].pitch, c.pitch2);
        EXPECT_EQ(part->PW, 0.0f);
    }
    // A sample code leaves the set-ups untouched.
    auto part = std::make_unique<one_part_param>();
    part->oscSetup[0].type = 3;
    part->oscSetup[0].gain = 0.3f;
    part->PW = 0.7f;
    part->partType = 0x8005;
    setupOscillatorsForType(*part);
    EXPECT_EQ(part->oscSetup[0].type, 3u);
    EXPECT_EQ(part->oscSetup[0].gain, 0.3f);
    EXPECT_EQ(part->PW, 0.7f);
}

}  // namespace
}  // namespace tonvaro
