/*
 * Sets parameters by address on a whole engine and checks what reaches the typed fields that
 * rendering uses. A set value is limited to its row's range, stored, and then passed through the
 * matching law, which may touch several fields, such as both oscillators of a part. The tempo
 * tests follow the separate path that filters tempo changes by lock, force flag, validity and
 * recent history. Several tests keep one engine through a series of calls, so the order of those
 * calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/QBDSP.h"
#include "engine/render/QBMFX.h"

namespace tonvaro {
namespace {

std::unique_ptr<QBDSP> makeEngine() { return QBDSP::create(); }

// Each part owns 64 addresses, so number 5 of part 2 is 2 × 64 + 5 = 133.
QBParam part(int p, int n) { return QBParam(p * 64 + n); }

TEST(ParameterApplication, LevelEnvelopeAndSendLaws) {
    auto e = makeEngine();
    // Without interpolation the current gain jumps to the target at once; with it, setting a level
    // moves the target alone.
    e->interpolationEnabled = false;
    e->setParameter(part(2, 5), 0.8f, 0);
    EXPECT_NEAR(e->partRecord(2).partGain, 0.50088, 1e-4);
    EXPECT_EQ(e->partRecord(2).partGainCurrent, e->partRecord(2).partGain);
    e->interpolationEnabled = true;
    e->setParameter(part(2, 5), 1.0f, 0);
    EXPECT_NEAR(e->partRecord(2).partGain, 2.0, 1e-3);
    EXPECT_NEAR(e->partRecord(2).partGainCurrent, 0.50088, 1e-4);  // left for the renderer to glide

    e->setParameter(part(0, 7), 0.5f, 0);
    EXPECT_FLOAT_EQ(e->partRecord(0).attackMax, 1.0f);
    // The speed is the inverse of the time: 1 s gives 1, and a decay time of zero further down
    // gives infinity.
    EXPECT_FLOAT_EQ(e->partRecord(0).attackSpeed, 1.0f);
    e->setParameter(part(0, 7), 1.0f, 0);
    EXPECT_FLOAT_EQ(e->partRecord(0).attackMax, 15.0f);
    e->setParameter(part(0, 10), 0.75f, 0);
    EXPECT_NEAR(e->partRecord(0).releaseMax, 5.618, 1e-3);
    e->setParameter(part(0, 8), 0.0f, 0);
    EXPECT_TRUE(std::isinf(e->partRecord(0).decaySpeed));

    e->setParameter(part(1, 23), 0.5f, 0);
    EXPECT_FLOAT_EQ(e->partRecord(1).sendAmount, 0.5f);
    e->setParameter(1032, 0.5f, 0);
    EXPECT_FLOAT_EQ(e->patternParams.sendfxLevel, 0.5f);
    e->setParameter(1024, 0.9f, 0);
    EXPECT_NEAR(e->patternParams.patternGain, 1.0, 2e-3);
}

TEST(ParameterApplication, BeatGrids) {
    auto e = makeEngine();
    // Grid 2 is 3 steps × 4 beats = 12 steps a bar, and grid 1 is 8 × 2 = 16.
    e->setParameter(1036, 2, 0);
    EXPECT_EQ(e->patternParams.stepsPerBar, 12);
    EXPECT_EQ(e->patternParams.stepsPerBeat, 3);
    EXPECT_EQ(e->patternParams.beatsPerBar, 4);
    EXPECT_DOUBLE_EQ(e->patternParams.beatCoeff, 4.0 / 3.0);
    e->setParameter(1036, 1, 0);
    EXPECT_EQ(e->patternParams.stepsPerBeat, 8);
    EXPECT_EQ(e->patternParams.beatsPerBar, 2);
    EXPECT_EQ(e->patternParams.stepsPerBar, 16);
    e->setParameter(1036, 7, 0);  // no such grid: the current one stays
    EXPECT_EQ(e->patternParams.stepsPerBeat, 8);
    EXPECT_EQ(e->patternParams.stepsPerBar, 16);
}

TEST(ParameterApplication, OscillatorEdits) {
    auto e = makeEngine();
    auto& p = e->partRecord(4);

    e->setParameter(part(4, 1), 17, 0);  // "Sync: SAW+SAW"
    // Number 3 is the second edit value and number 2 the first. For this type the second balances
    // the oscillators: 0 leaves the second alone at full gain, 1 brings in the first and drops the
    // second to 0.25.
    e->setParameter(part(4, 3), 0.0f, 0);
    EXPECT_EQ(p.oscSetup[0].gain, 0.0f);
    EXPECT_EQ(p.oscSetup[1].gain, 1.0f);
    e->setParameter(part(4, 3), 1.0f, 0);
    EXPECT_EQ(p.oscSetup[0].gain, 1.0f);
    EXPECT_FLOAT_EQ(p.oscSetup[1].gain, 0.25f);
    e->setParameter(part(4, 2), 0.5f, 0);
    EXPECT_FLOAT_EQ(p.oscSetup[1].pitch, 24.0f);

    // Changing the type re-applies the stored edit values.
    e->setParameter(part(4, 1), 0, 0);  // "SAW": edit 1 is the pulse width, edit 2 the detune
    EXPECT_FLOAT_EQ(p.PW, 0.5f);
    EXPECT_FLOAT_EQ(p.oscSetup[0].tune, -0.5f);
    EXPECT_FLOAT_EQ(p.oscSetup[1].tune, 0.5f);

    e->setParameter(part(4, 1), 69, 0);  // "Harmonic: SAW"
    e->setParameter(part(4, 2), 1.0f, 0);  // 24th harmonic
    EXPECT_EQ(p.oscSetup[1].pitch, 55.0f);
    // The 24th harmonic lies 12 × log2(24), about 55.02 semitones, up; the whole part goes to
    // pitch and the remaining 0.02 to tune.
    EXPECT_NEAR(p.oscSetup[1].tune, 12 * std::log2(24.0) - 55, 1e-5);

    e->setParameter(part(4, 1), 4, 0);  // "SuperSAW"
    // In this type the second edit sets the mix of the voices and the first their detune.
    e->setParameter(part(4, 3), 1.0f, 0);
    EXPECT_NEAR(p.oscSetup[0].superMix[0] * 2147483648.0, 0.99785 - 0.55366, 1e-6);
    e->setParameter(part(4, 2), 1.0f, 0);
    EXPECT_NEAR(p.oscSetup[0].superFreq[1], std::exp2(-0.09370107), 1e-6);

    e->setParameter(part(4, 1), 0xFF00, 0);  // the part's wavetable
    e->setParameter(part(4, 2), 0.3f, 0);
    e->setParameter(part(4, 3), 0.6f, 0);
    EXPECT_FLOAT_EQ(p.XFM, 0.3f);
    EXPECT_FLOAT_EQ(p.PW, 0.6f);
}

TEST(ParameterApplication, IndexLikeValuesAreClampedToTheirRows) {
    auto e = makeEngine();
    struct Case {
        QBParam address;
        float value;
        float stored;
    };
    // Each row gives the address, the value sent and the value read back. A pattern length of 0
    // becomes 1 and 99 becomes 8, so these numbers stay within their tables' limits.
    const Case cases[] = {
        {1033, 0, 1},   {1033, 99, 8},   {part(3, 28), 0, 1}, {part(3, 28), 40, 16}, {part(3, 40), -3, 0},
        {part(3, 40), 1e9f, 32}, {part(3, 33), 12, 8}, {part(3, 34), -1, 0}, {part(3, 46), 500, 116},
        // Wide ranges are intended and kept.
        {part(3, 15), 17, 17}, {part(3, 16), 54, 54}, {part(3, 19), 33, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        e->setParameter(c.address, c.value, 0);
        EXPECT_EQ(e->getParameter(c.address), c.stored);
    }
    // The typed fields must hold the limited values too, not just the readable copy.
    EXPECT_EQ(e->patternParams.patternLength, 8);
    EXPECT_EQ(e->partRecord(3).lastStep, 16);
    EXPECT_EQ(e->partRecord(3).filterType, 17u);
}

TEST(ParameterApplication, MasterEffectHoldRelease) {
    auto e = makeEngine();
    // Hold has to be set before the effect is switched on, since it is the release of hold that is
    // tested.
    e->setParameter(1026, 1, 0);  // hold
    e->setParameter(1027, 1, 0);  // on
    ASSERT_TRUE(e->MFX->isOn());
    e->setParameter(1026, 0, 0);  // releasing hold turns the effect off
    EXPECT_EQ(e->patternParams.mfxIsOn, 0);
    EXPECT_FALSE(e->MFX->isOn());
    e->setParameter(1028, 0.25f, 0);
    e->setParameter(1029, 0.75f, 0);
    EXPECT_FLOAT_EQ(e->MFX->currentX(), 0.25f);
    EXPECT_FLOAT_EQ(e->MFX->currentY(), 0.75f);
}

TEST(TempoChange, LockForceAndBadTempos) {
    auto e = makeEngine();
    EXPECT_EQ(e->currentTempo, 120.0);
    e->globals.STempoLock = 1;
    e->processTempoChange(130, false);
    // The lock refuses an ordinary change; the force flag in the next call overrides it.
    EXPECT_EQ(e->currentTempo, 120.0);
    e->processTempoChange(130, true);
    EXPECT_EQ(e->currentTempo, 130.0);
    e->globals.STempoLock = 0;
    // Even a forced change must not store a zero, negative or NaN tempo, so the last good 130
    // remains.
    for (double bad : {0.0, -5.0, std::nan("")}) {
        e->processTempoChange(bad, true);
        EXPECT_EQ(e->currentTempo, 130.0);
    }
}

TEST(TempoChange, MidiClockFlickerIsIgnored) {
    auto e = makeEngine();
    // This flag is global rather than part of the engine, so it is put back at the end to keep it
    // out of later tests.
    midiClockDetected = true;
    e->processTempoChange(120.5, false);
    e->processTempoChange(121.0, false);
    EXPECT_EQ(e->currentTempo, 121.0);
    // An accepted tempo is also readable as the plain value of its parameter.
    EXPECT_EQ(e->getParameter(1038), 121.0f);
    e->processTempoChange(120.5, false);  // back to the neighbour within a second
    EXPECT_EQ(e->currentTempo, 121.0);
    e->processTempoChange(125.0, false);  // a real change
    EXPECT_EQ(e->currentTempo, 125.0);
    midiClockDetected = false;
}

}  // namespace
}  // namespace tonvaro
