/*
 * Checks the modulator's state and timing arithmetic without rendering a block. Setters hold their
 * input to range and derive rates from the speed, the engine's grid step, tempo and beat
 * coefficient; tempoChanged derives them again after the engine's fields change. The tests turn
 * these rates back into seconds, hertz or grid points and compare them with the expected times.
 * The last one writes values by hand to check the direct OSC edit reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/render/QBMOD.h"

namespace tonvaro {
namespace {

constexpr double kCycle = 4294967296.0;

class ModulatorTest : public ::testing::Test {
protected:
    // Runs after mod is constructed, so the modulator has computed no rate from these numbers
    // until a setter or tempoChanged is called.
    void SetUp() override {
        engine->EU_STEP = 32.0f / 44100.0f;
        engine->EU_NORM = 1.0f / 64.0f;
        engine->currentTempo = 120.0;
        engine->patternParams.beatCoeff = 1.0;
    }
    double gridStep() const { return engine->EU_STEP; }

    std::unique_ptr<QBDSP> engine = std::make_unique<QBDSP>();
    QBMOD mod{engine.get()};
};

TEST_F(ModulatorTest, ConstructionDefaults) {
    EXPECT_EQ(mod.engine, engine.get());
    EXPECT_EQ(mod.modulatorType, 0);
    EXPECT_EQ(mod.holdPoints, 40000);
    EXPECT_EQ(mod.depthTarget, 0);
    EXPECT_EQ(mod.depthCurrent, 0);
    EXPECT_EQ(mod.speed, 0);
    EXPECT_EQ(mod.phase, 0u);
    EXPECT_EQ(mod.egTime, 0);
    EXPECT_EQ(mod.egRate, 0);
    EXPECT_EQ(mod.lfoRate, 0u);
    EXPECT_EQ(mod.lastValue, 0);
    for (int k = 0; k < kEnvelopePoints; ++k) {
        ASSERT_EQ(mod.values[k], 0);
        ASSERT_EQ(mod.depthPoints[k], 0);
    }
}

// For types 1 to 54, (type - 1) / 6 selects the shape and (type - 1) % 6 the target. Type 20 gives
// 3 and 1: the fourth shape, LfoBpm, on the second target, Pitch. Numbers outside that range, such
// as 55 and -3, map to None for both.
TEST(ModulatorTypes, ShapeAndTargetOfType) {
    using S = QBMOD::Shape;
    using T = QBMOD::Target;
    struct Case {
        int type;
        S shape;
        T target;
    };
    const Case cases[] = {
        {0, S::None, T::None},          {1, S::EgUp, T::Filter},     {12, S::EgDown, T::Ifx},
        {13, S::Lfo, T::Filter},        {20, S::LfoBpm, T::Pitch},   {48, S::SquareDownBpm, T::Ifx},
        {53, S::SampleHoldBpm, T::Osc}, {54, S::SampleHoldBpm, T::Ifx}, {55, S::None, T::None},
        {-3, S::None, T::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(QBMOD::shapeOf(c.type), c.shape);
        EXPECT_EQ(QBMOD::targetOf(c.type), c.target);
    }
}

TEST_F(ModulatorTest, EnvelopeLengthFollowsSpeed) {
    const struct {
        float speed;
        double seconds;
    } cases[] = {{0.0f, 0.00625}, {0.5f, 1.56006}, {1.0f, 62.5}};
    for (int type : {1, 8}) {  // EG Up and EG Down share the rate
        mod.setModulatorType(type);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << " speed " << c.speed);
            mod.setSpeed(c.speed);
            // egRate is the share of the curve passed per grid point, so the step divided by it is
            // the whole duration. For 6.25 ms it is about 0.116.
            EXPECT_NEAR(gridStep() / mod.egRate, c.seconds, c.seconds * 2e-3);
        }
    }
}

TEST_F(ModulatorTest, FreeLfoSpansItsFrequencyRange) {
    mod.setModulatorType(13);
    mod.setSpeed(0.0f);
    // lfoRate / kCycle is cycles per grid point; dividing by the step in seconds gives hertz.
    EXPECT_NEAR(mod.lfoRate / kCycle / gridStep(), 0.008, 1e-5);
    mod.setSpeed(1.0f);
    EXPECT_NEAR(mod.lfoRate / kCycle / gridStep(), 40.008, 1e-3);
}

TEST_F(ModulatorTest, TempoSyncedCycleLastsItsBeats) {
    // Speeds 0, 0.5 and 1 stand for 16, 1 and 1/16 beats, and beatCoeff stretches the beat. The
    // last row is 1/3 * 4/3 beats at 0.5 s each, about 0.222 s.
    const struct {
        float speed;
        double beats;
        double beatCoeff;
    } cases[] = {{0.0f, 16, 1.0}, {1.0f, 0.0625, 1.0}, {0.5f, 1, 1.0}, {0.5f, 1, 0.5}, {0.75f, 0.333333, 4.0 / 3.0}};
    for (int type : {19, 25, 31, 37, 43}) {  // LFO, saw up/down and square up/down, all BPM
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << " speed " << c.speed << " coeff " << c.beatCoeff);
            // Set before the type and speed, because the rate is computed inside those setters and
            // does not follow the engine's field by itself.
            engine->patternParams.beatCoeff = c.beatCoeff;
            mod.setModulatorType(type);
            mod.setSpeed(c.speed);
            const double cycleSeconds = kCycle / mod.lfoRate * gridStep();
            const double expected = c.beats * c.beatCoeff * 60.0 / 120.0;
            EXPECT_NEAR(cycleSeconds, expected, expected * 1e-4);
        }
    }
}

TEST_F(ModulatorTest, SampleAndHoldCountsGridPointsPerStep) {
    mod.setModulatorType(49);
    mod.setSpeed(0.0f);  // 16 beats at 120 BPM: 8 s
    // That is 8 * 44100 / 32 = 11025 points, and the fast end is about 43.07. The hold is a whole
    // number of points, so one point of difference is allowed.
    EXPECT_NEAR(mod.holdPoints, 8.0 / gridStep(), 1.0);
    mod.setSpeed(1.0f);  // 1/16 beat: 31.25 ms
    EXPECT_NEAR(mod.holdPoints, 0.03125 / gridStep(), 1.0);
}

TEST_F(ModulatorTest, TypeChangeRestartsLfoPhaseOnlyAndUsesStoredSpeed) {
    mod.setSpeed(1.0f);  // type 0: stored, no rate yet
    EXPECT_EQ(mod.lfoRate, 0u);
    // Arbitrary non-zero marks that show which state the type change clears: the phase goes to 0,
    // the envelope time stays.
    mod.phase = 12345;
    mod.egTime = 0.5f;
    mod.setModulatorType(13);
    EXPECT_EQ(mod.phase, 0u);
    EXPECT_EQ(mod.egTime, 0.5f);
    // No setSpeed follows the type change, so this rate can only come from the speed stored while
    // the type was 0.
    EXPECT_NEAR(mod.lfoRate / kCycle / gridStep(), 40.008, 1e-3);
}

TEST_F(ModulatorTest, TempoAndBlockLengthRetimeTheRates) {
    mod.setModulatorType(19);
    mod.setSpeed(0.5f);
    const double atStart = mod.lfoRate;
    engine->currentTempo = 240.0;
    mod.tempoChanged();
    EXPECT_NEAR(mod.lfoRate / atStart, 2.0, 1e-6);
    // Half the step means twice as many points per cycle, so the rate halves and cancels the
    // doubled tempo.
    engine->EU_STEP = engine->EU_STEP / 2;  // shorter grid points
    mod.tempoChanged();
    EXPECT_NEAR(mod.lfoRate / atStart, 1.0, 1e-6);
}

TEST_F(ModulatorTest, OutOfRangeInputsAreHeldToTheirRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is stored as 0, so it cannot spread into the rates. Values outside 0 to 1 take the
    // nearer end.
    const struct {
        float in, stored;
    } values[] = {{nan, 0.0f}, {-2.0f, 0.0f}, {50.0f, 1.0f}, {0.25f, 0.25f}};
    for (int type : {1, 13, 19, 49}) {
        mod.setModulatorType(type);
        for (const auto& v : values) {
            SCOPED_TRACE(testing::Message() << "type " << type << " value " << v.in);
            mod.setSpeed(v.in);
            EXPECT_EQ(mod.speed, v.stored);
            EXPECT_TRUE(std::isfinite(mod.egRate));
            mod.setDepth(v.in);
            EXPECT_EQ(mod.depthTarget, v.stored);
        }
    }
}

TEST_F(ModulatorTest, RatesBeforeTheGridExistSaturateInsteadOfOverflowing) {
    // A step of 0 seconds would need endlessly many points per hold, so the count stops at the
    // largest int32_t.
    engine->EU_STEP = 0;  // the engine before its sample rate is set
    mod.setModulatorType(49);
    EXPECT_EQ(mod.holdPoints, std::numeric_limits<int32_t>::max());
    engine->EU_STEP = 32.0f / 44100.0f;
    // A beat of zero length would need an infinite rate, which is held to the largest uint32_t.
    // With the tempo at 0 as well, the rate comes out as 0 instead.
    engine->patternParams.beatCoeff = 0;
    mod.setModulatorType(19);
    EXPECT_EQ(mod.lfoRate, std::numeric_limits<uint32_t>::max());
    engine->currentTempo = 0;
    mod.tempoChanged();
    EXPECT_EQ(mod.lfoRate, 0u);
}

TEST_F(ModulatorTest, SkipInterpolationsJumpsToTargetDepth) {
    mod.setDepth(0.7f);
    // setDepth changes only the target; the current depth waits for a rendered block or for
    // skipInterpolations.
    EXPECT_EQ(mod.depthCurrent, 0);
    mod.skipInterpolations();
    EXPECT_EQ(mod.depthCurrent, 0.7f);
}

TEST_F(ModulatorTest, OscEditReadsScaleByTargetDepthForOscTypesOnly) {
    mod.setDepth(0.5f);
    // Written straight into the array, with no render. The current depth is still 0, so the
    // non-zero reads below prove that they scale by the target depth.
    mod.values[0] = 0.2f;
    mod.values[3] = 0.4f;
    mod.values[4] = 0.8f;
    mod.values[kEnvelopePoints - 1] = -1.0f;

    mod.setModulatorType(1);  // Filter target
    EXPECT_EQ(mod.getOscEditAtPoint(3), 0);
    EXPECT_EQ(mod.getOscEditAtSample(3 * 64), 0);

    mod.setModulatorType(5);  // "OSC ← EG Up"
    EXPECT_FLOAT_EQ(mod.getOscEditAtPoint(3), 0.2f);
    EXPECT_FLOAT_EQ(mod.getOscEditAtSample(3 * 64), 0.2f);
    // With EU_NORM at 1/64 this is position 3.5, so the read is the mean of 0.4 and 0.8 times the
    // depth: 0.6 * 0.5 = 0.3.
    EXPECT_FLOAT_EQ(mod.getOscEditAtSample(3 * 64 + 32), 0.3f);  // halfway to point 4
    // Positions outside the grid read its ends.
    EXPECT_FLOAT_EQ(mod.getOscEditAtPoint(-4), 0.1f);
    // The upper end is the last element of the array, not the last point of the current block: -1
    // * 0.5 = -0.5.
    EXPECT_FLOAT_EQ(mod.getOscEditAtPoint(100000), -0.5f);
    EXPECT_FLOAT_EQ(mod.getOscEditAtSample(-64), 0.1f);
    EXPECT_FLOAT_EQ(mod.getOscEditAtSample(1 << 20), -0.5f);
}

}  // namespace
}  // namespace tonvaro
