/*
 * Exercises the insert effect QBIFX by calling its setters and then reading its fields, so tuning,
 * clearing and ramps are checked as numbers and no audio is played. Most tests select a type
 * first, then set an edit or change the engine's tempo, and compare the derived figure. The edit
 * takes two routes: setEdit() derives figures at once, while setEditTarget() stores a goal that
 * setEffectType() applies directly or renderEdit() approaches over a block. State tests dirty the
 * memory by hand, since the clearing they check differs from type to type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "engine/render/QBIFX.h"
#include "engine/render/QBMOD.h"
#include "tests/engine/render/EffectTestEngine.h"

namespace tonvaro {
namespace {

class InsertEffectTest : public ::testing::Test {
protected:
    // The effect keeps a raw pointer to the engine, so the engine is declared first: it is built
    // before the effect and destroyed after it.
    std::unique_ptr<QBDSP> engine = test::makeEffectTestEngine();
    std::unique_ptr<QBIFX> fx = std::make_unique<QBIFX>(engine.get(), 5);

    // Puts non-zero values into the memory that clearState() treats differently per type. F and D
    // of the filters are left alone, so a test can tell cleared memory from lost tuning. The EQ
    // biquad is not touched; the test that needs it sets it itself.
    void fillState() {
        std::fill(std::begin(fx->delayRing), std::end(fx->delayRing), 0.5f);
        for (one_filter_state* f : {&fx->filter1, &fx->filter2, &fx->driveChain[0], &fx->driveChain[3]}) {
            f->BP = f->HP = f->LP = 0.25f;
        }
        fx->sampleCounter = 17;
        fx->lfoPhase = 0.3f;
        fx->lastNotch = 0.2f;
        fx->holdCounter = 9;
        // Both values differ from the defaults 1 and -1, so a reset shows.
        fx->sliceRate = 4.0f;
        fx->sliceDivision = 3;
    }
    bool ringIsSilent() const {
        return std::all_of(std::begin(fx->delayRing), std::end(fx->delayRing), [](float v) { return v == 0.0f; });
    }
    // Gain of the EQ biquad at z = 1 (DC) or z = -1 (half the sample rate).
    float eqGain(float z) const {
        // At these two points 1/z equals z, so the response needs no complex arithmetic. At z = 1
        // it is (b0 + b1 + b2) / (1 + a1 + a2); at z = -1 the b1 and a1 terms change sign.
        const auto& q = fx->eqBiquad;
        return (q.b0 + q.b1 * z + q.b2 * z * z) / (1.0f + q.a1 * z + q.a2 * z * z);
    }
};

TEST_F(InsertEffectTest, ConstructionDefaults) {
    EXPECT_EQ(fx->engine, engine.get());
    EXPECT_EQ(fx->partIndex, 5);
    EXPECT_EQ(fx->effectType, 0);
    EXPECT_EQ(fx->effectOn, 0);
    EXPECT_EQ(fx->drive, 1.0f);
    EXPECT_EQ(fx->sliceRate, 1.0f);
    // These two defaults are also what clearState() must restore for type 30.
    EXPECT_EQ(fx->sliceDivision, -1);
    EXPECT_EQ(fx->editTarget, 0.0f);
    for (const auto& stage : fx->driveChain) {
        EXPECT_EQ(stage.F, 0.44446877f);
        EXPECT_EQ(stage.D, 1.0f);
        EXPECT_EQ(stage.LP, 0.0f);
    }
    EXPECT_TRUE(ringIsSilent());
}

TEST_F(InsertEffectTest, TempoDelaysFollowTempoAndGrid) {
    struct Case {
        int type;
        int delay;  // at 120 BPM, 48000 Hz, quarter-note beat
    };
    // A beat is 24000 frames here, so the delays lie near 1, 3/4, 1/2, 1/4 and 1/8 beat, four of
    // them shifted by a few frames: 24000 + 56, 18000 - 91, 12000 - 16, 6000 - 16. The field holds
    // the ring length minus the delay, hence the subtraction.
    for (Case c : {Case{14, 24056}, Case{15, 17909}, Case{16, 11984}, Case{17, 5984}, Case{18, 3000}}) {
        fx->setEffectType(c.type);
        EXPECT_EQ(fx->delayLength, QBIFX::kDelayRingLength - c.delay) << "type " << c.type;
    }

    fx->setEffectType(14);
    // Halving the tempo doubles the beat to 48000 frames, but the shift stays at 56: 48000 + 56 =
    // 48056. With the beat a third longer it is 64000 + 56.
    engine->currentTempo = 60.0;
    fx->tempoChanged();
    EXPECT_EQ(fx->delayLength, QBIFX::kDelayRingLength - 48056);
    engine->patternParams.beatCoeff = 4.0 / 3.0;  // three steps per beat
    fx->tempoChanged();
    EXPECT_EQ(fx->delayLength, QBIFX::kDelayRingLength - 64056);
}

TEST_F(InsertEffectTest, SingleDelayStepsThroughNoteValuesAndStaysInTableForAnyEdit) {
    fx->setEffectType(19);
    struct Case {
        float edit;
        int delay;  // whole note = 96000 samples at 120 BPM, 48000 Hz
    };
    // The delays are 1/32, 1/16, 1/6 and 1/2 of the whole note. Edits of 1.7 and -0.4 must give
    // the same delays as 1 and 0, or the lookup would leave the table.
    for (Case c : {Case{0.0f, 3000}, Case{0.2f, 6000}, Case{0.4f, 16000}, Case{1.0f, 48000}, Case{1.7f, 48000},
                   Case{-0.4f, 3000}}) {
        fx->setEdit(c.edit);
        EXPECT_EQ(fx->delayLength, QBIFX::kDelayRingLength - c.delay) << "edit " << c.edit;
    }
    EXPECT_EQ(fx->feedbackLevel, 0.0f);
    EXPECT_EQ(fx->wetLevel, 1.0f);
}

TEST_F(InsertEffectTest, EditFigures) {
    fx->setEffectType(3);
    fx->setEdit(1.0f);
    EXPECT_EQ(fx->holdLength, 44);  // Decimator at 48000 Hz

    fx->setEffectType(4);
    fx->setEdit(0.0f);
    EXPECT_FLOAT_EQ(fx->crushLevels, 16384.0f);
    fx->setEdit(1.0f);
    EXPECT_NEAR(fx->crushLevels, 1.834f, 0.001f);

    fx->setEffectType(1);
    fx->setEdit(1.0f);
    EXPECT_FLOAT_EQ(fx->drive, 5.8f);

    fx->setEffectType(17);
    fx->setEdit(0.0f);
    EXPECT_FLOAT_EQ(fx->feedbackLevel, 0.24f);  // the 1/16 delay never loses all feedback
    // Unlike type 17, this type has no feedback even with the edit well up.
    fx->setEffectType(18);
    fx->setEdit(0.7f);
    EXPECT_EQ(fx->feedbackLevel, 0.0f);
}

TEST_F(InsertEffectTest, SetEffectTypeAppliesTheEditTargetAtOnce) {
    // The target comes before the type because selecting a type takes it over without a ramp: both
    // editApplied and editCurrent jump to 0.5, and the wet and feedback levels follow.
    fx->setEditTarget(0.5f);
    fx->setEffectType(16);
    EXPECT_EQ(fx->editApplied, 0.5f);
    EXPECT_EQ(fx->editCurrent, 0.5f);
    EXPECT_FLOAT_EQ(fx->wetLevel, 0.85f);
    EXPECT_FLOAT_EQ(fx->feedbackLevel, 0.425f);
}

TEST_F(InsertEffectTest, EqIsFlatAtMidEditAndShelvesBy22Decibels) {
    fx->setEditTarget(0.5f);
    for (int type : {6, 7, 8}) {
        fx->setEffectType(type);
        // With b0 = 1, b1 = a1 and b2 = a2 the numerator equals the denominator, so the gain is 1
        // at every frequency.
        EXPECT_NEAR(fx->eqBiquad.b0, 1.0f, 1e-6f) << "type " << type;
        EXPECT_NEAR(fx->eqBiquad.b1, fx->eqBiquad.a1, 1e-6f);
        EXPECT_NEAR(fx->eqBiquad.b2, fx->eqBiquad.a2, 1e-6f);
    }
    // The coefficients are floats: the shelf gains hold to a few hundredths of a decibel.
    auto decibels = [](float gain) { return 20.0f * std::log10(gain); };
    fx->setEffectType(6);
    fx->setEdit(1.0f);
    // 22 dB is a factor of about 12.6. Type 6 is measured at DC and type 8 at half the sample
    // rate, the ends where their shelves have reached full gain.
    EXPECT_NEAR(decibels(eqGain(1.0f)), 22.0f, 0.05f);
    fx->setEdit(0.0f);
    EXPECT_NEAR(decibels(eqGain(1.0f)), -22.0f, 0.05f);
    fx->setEffectType(8);
    fx->setEdit(1.0f);
    EXPECT_NEAR(decibels(eqGain(-1.0f)), 22.0f, 0.05f);
}

TEST_F(InsertEffectTest, ClearStateClearsWhatTheTypeUsesAndKeepsTuning) {
    fx->setEffectType(14);
    fillState();
    fx->clearState();
    EXPECT_TRUE(ringIsSilent());
    EXPECT_EQ(fx->filter1.LP, 0.0f);
    EXPECT_EQ(fx->filter1.BP, 0.0f);
    EXPECT_EQ(fx->filter1.F, 0.8196131f);  // the feedback filter's tuning stays
    EXPECT_EQ(fx->filter1.D, 1.21f);
    EXPECT_EQ(fx->sampleCounter, 0);

    fx->setEffectType(2);
    // Dirtied again before each clear, because the clear before it has already emptied part of the
    // state.
    fillState();
    fx->clearState();
    EXPECT_EQ(fx->driveChain[3].LP, 0.0f);
    EXPECT_EQ(fx->driveChain[3].F, 0.44446877f);
    EXPECT_FALSE(ringIsSilent());  // the Distortion has no ring to clear

    fx->setEffectType(26);
    fillState();
    fx->clearState();
    EXPECT_EQ(fx->filter2.LP, 0.0f);
    EXPECT_EQ(fx->lfoPhase, 0.0f);
    EXPECT_EQ(fx->lastNotch, 0.0f);
    EXPECT_EQ(fx->filter1.LP, 0.25f);  // the notch section is not cleared

    fx->setEffectType(30);
    fillState();
    fx->clearState();
    EXPECT_EQ(fx->sliceRate, 1.0f);
    EXPECT_EQ(fx->sliceDivision, -1);

    fx->setEffectType(3);
    fillState();
    fx->clearState();
    EXPECT_EQ(fx->holdCounter, 0);
}

TEST_F(InsertEffectTest, SwitchingOnRestartsTheTypeButStayingOnKeepsItsTail) {
    fx->setEffectType(14);
    fillState();
    // Only the step from off to on clears the state. Clearing on a repeated setFXON(true) would
    // cut off echoes that are still sounding.
    fx->setFXON(true);
    EXPECT_EQ(fx->effectOn, 1);
    EXPECT_TRUE(ringIsSilent());

    fillState();
    fx->setFXON(true);  // re-applied while on: the echoes go on
    EXPECT_FALSE(ringIsSilent());
    fx->setFXON(false);
    EXPECT_EQ(fx->effectOn, 0);
    EXPECT_FALSE(ringIsSilent());

    fx->setEffectType(5);
    fx->lfoPhase = 0.4f;
    fx->setFXON(true);
    EXPECT_EQ(fx->lfoPhase, 0.0f);

    // Switched off first, so that the next setFXON(true) is a fresh start and clears again.
    fx->setFXON(false);
    fx->setEffectType(7);
    fx->eqBiquad.x1 = fx->eqBiquad.y2 = 0.3f;
    // Kept to show that the restart empties the biquad's history but leaves its coefficients,
    // without which the EQ would lose its setting.
    float b0 = fx->eqBiquad.b0;
    fx->setFXON(true);
    EXPECT_EQ(fx->eqBiquad.x1, 0.0f);
    EXPECT_EQ(fx->eqBiquad.y2, 0.0f);
    EXPECT_EQ(fx->eqBiquad.b0, b0);
}

TEST_F(InsertEffectTest, FlangersTakeTheEngineFeedbackFilter) {
    // Written by hand as the place a sweep had reached. After both type changes it must turn up as
    // delayPosition, while delayTarget takes the new edit, so the delay moves on without a jump.
    fx->delayTarget = 0.25f;
    fx->setEffectType(23);
    EXPECT_EQ(fx->filter1.F, engine->flangerFilter_F);
    EXPECT_EQ(fx->filter1.D, 1.6f);
    fx->setEditTarget(1.0f);
    fx->setEffectType(24);
    EXPECT_EQ(fx->delayPosition, 0.25f);  // starts from where the sweep was
    EXPECT_EQ(fx->delayTarget, 1.0f);
}

TEST_F(InsertEffectTest, BeatLockedGainsRunAtTheTempo) {
    fx->setEffectType(32);
    // This is 1/24000 of a cycle per frame, so one cycle lasts exactly one beat.
    EXPECT_FLOAT_EQ(fx->lfoIncrement, 120.0f / (48000.0f * 60.0f));
}

TEST_F(InsertEffectTest, EditRampCrossesTheGridClampedAndLandsOnTheTarget) {
    // The same step count as a float and as an integer; the two must agree. A ramp of 16 steps has
    // 17 points, 0 to 16.
    engine->kEU = 16.0f;
    engine->iEU = 16;
    fx->setEditTarget(0.2f);
    fx->setEffectType(4);
    fx->setEditTarget(0.6f);
    fx->renderEdit();
    EXPECT_EQ(fx->editMoving, 1);
    // Each step is (0.6 - 0.2) / 16 = 0.025, so point 8 is 0.4 and point 16 is the target.
    for (int k = 0; k <= 16; ++k) EXPECT_FLOAT_EQ(fx->editPoints[k], 0.2f + 0.025f * float(k)) << k;
    EXPECT_EQ(fx->editCurrent, 0.6f);

    // With the target unchanged, the next block holds 0.6 throughout and reports no movement.
    fx->renderEdit();
    EXPECT_EQ(fx->editMoving, 0);
    EXPECT_EQ(fx->editPoints[0], 0.6f);
    EXPECT_EQ(fx->editPoints[16], 0.6f);

    fx->setEditTarget(1.8f);  // beyond the control's range: the points stop at 1
    fx->renderEdit();
    // The step is (1.8 - 0.6) / 16 = 0.075: point 4 is 0.9, point 8 would be 1.2 and is held at 1.
    // Only the points are clamped; editCurrent keeps 1.8.
    EXPECT_EQ(fx->editPoints[16], 1.0f);
    EXPECT_FLOAT_EQ(fx->editPoints[8], 1.0f);
    EXPECT_FLOAT_EQ(fx->editPoints[4], 0.9f);
    EXPECT_EQ(fx->editCurrent, 1.8f);
}

// A target that is not a number would make every later ramp not a number.
TEST_F(InsertEffectTest, EditTargetsThatAreNotNumbersAreIgnored) {
    fx->setEditTarget(0.3f);
    fx->setEditTarget(std::nanf(""));
    fx->setEditTarget(-INFINITY);
    EXPECT_EQ(fx->editTarget, 0.3f);
    fx->renderEdit();
    EXPECT_EQ(fx->editPoints[engine->iEU], 0.3f);
}

TEST_F(InsertEffectTest, TheModulatorMovesTheEdit) {
    // The modulator belongs to part 5, the part the fixture's effect was built for.
    QBMOD& modulator = *engine->partRecord(5).modulator;
    modulator.setModulatorType(1 + 7 * 6 + 5);  // "IFX ← Square Down BPM"
    modulator.setDepth(1.0f);
    fx->setEditTarget(0.5f);
    fx->setEffectType(10);
    // The modulator renders before the edit so that its output is there to be used. The target was
    // already applied by setEffectType(), so a point other than 0.5 can come only from the
    // modulation.
    modulator.renderModulator(5);
    fx->renderEdit();
    EXPECT_EQ(fx->editMoving, 1);
    const float* points = fx->editPoints;
    EXPECT_TRUE(std::any_of(points + 1, points + engine->iEU + 1, [](float p) { return p != 0.5f; }));
}

TEST(InsertEffect, CoefficientsStayFiniteBeforeTheSampleRateIsKnown) {
    // With a sample rate of 0, a division by the rate or by a beat length in frames would give
    // infinity or NaN. One effect goes through all the types, so a bad figure left by an earlier
    // type would show as well.
    auto engine = test::makeEffectTestEngine(0.0f);
    auto fx = std::make_unique<QBIFX>(engine.get(), 0);
    fx->setEditTarget(0.7f);
    for (int type = 0; type < kIfxTypeCount; ++type) {
        fx->setEffectType(type);
        fx->tempoChanged();
        for (float v : {fx->drive, fx->lfoIncrement, fx->modRate, fx->modDepth, fx->delayTarget, fx->wetLevel,
                         fx->feedbackLevel, fx->crushLevels, fx->filter1.F, fx->filter1.D, fx->filter2.F,
                         fx->filter2.D, fx->eqBiquad.b0, fx->eqBiquad.a1}) {
            EXPECT_TRUE(std::isfinite(v)) << "type " << type;
        }
    }
}

TEST(InsertEffectNames, NumberedByType) {
    EXPECT_EQ(ifxNames[0], "Punch");
    EXPECT_EQ(ifxNames[25], "Flanger Manual \u2212");
    EXPECT_EQ(ifxNames[33], "Sidechainer");
}

}  // namespace
}  // namespace tonvaro
