/*
 * Turns an insert effect's type, edit value, tempo and sample rate into the coefficients its
 * processing uses, and clears the running state when the effect restarts. Values fixed by type or
 * tempo are set in initEffect, those that follow the edit in setEdit, and filters, delay ring and
 * counters are reset in clearState. A new type runs all three, while a tempo change leaves out the
 * clearing so that a sounding tail survives. The types share one set of fields, so what wetLevel,
 * modDepth or filter1 means depends on effectType, and the switches must agree on the type
 * numbers.
 */
#include "engine/render/QBIFX.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/render/SampleCount.h"

namespace tonvaro {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The drive chain's stages keep this tuning for good.
constexpr float kChainF = 0.44446877f;
constexpr float kChainD = 1.0f;

// The delays' feedback low-pass.
constexpr float kDelayFilterF = 0.8196131f;
constexpr float kDelayFilterD = 1.21f;

// "Single Delay" note values, in whole notes, chosen by the edit.
constexpr float kSingleDelayNotes[8] = {1.0f / 32, 1.0f / 16, 1.0f / 8, 1.0f / 6, 3.0f / 16, 1.0f / 4, 3.0f / 8, 1.0f / 2};


// Tunes a state-variable filter to the normalised frequency f, its damping
// limited to dMax.
void tune(one_filter_state& filter, float f, float dMax) { tuneFilter(filter, std::min(f, 1.0f), dMax); }

}  // namespace

// The engine pointer is only stored, not read, so no rate or tempo has to be known at
// construction. The drive chain is tuned here because initEffect leaves its F and D alone.
QBIFX::QBIFX(QBDSP* engine, int32_t part) : partIndex(part), engine(engine) {
    for (auto& stage : driveChain) {
        stage.F = kChainF;
        stage.D = kChainD;
    }
}

void QBIFX::setEffectType(int32_t type) {
    effectType = type;
    initEffect();
    // Clearing has to come before setEdit: for type 28 clearState zeroes lfoPhase, and setEdit
    // then stores the manual sweep position in that same field.
    clearState();
    editCurrent = editTarget;
    setEdit(editTarget);
}

void QBIFX::tempoChanged() {
    initEffect();
    // Reapplies the last applied edit rather than editTarget, so a ramp in progress does not jump
    // to its end. The call is needed because type 19's delay length and many rate-scaled values
    // are computed only in setEdit.
    setEdit(editApplied);
}

void QBIFX::setFXON(bool on) {
    // Only a change from off to on restarts the type: re-applying "on" to a
    // running effect must not cut its delay tail or filter state.
    if (on && !effectOn) {
        // Types 5 to 8 have no case in clearState, so their phase or biquad history is zeroed in
        // the branches below.
        if ((effectType >= 1 && effectType <= 3) || (effectType >= 9 && effectType <= 28)) {
            clearState();
        } else if (effectType == 5) {
            lfoPhase = 0.0f;
        } else if (effectType >= 6 && effectType <= 8) {
            eqBiquad.x1 = eqBiquad.x2 = eqBiquad.y1 = eqBiquad.y2 = 0.0f;
        }
    }
    effectOn = on ? 1 : 0;
}

int32_t QBIFX::beatSamples(double sixtieths, double offset) const {
    double tempo = engine->currentTempo;
    // Written as a negated comparison so that a tempo that is not a number is caught along with
    // zero and negatives; only the offset is left then, and nothing is divided by zero.
    if (!(tempo > 0.0)) return saturatingSampleCount(offset);
    // With beatCoeff 1, 48000 Hz and tempo 120, 60 sixtieths give 48000 * 60 / 120 = 24000
    // samples, one beat.
    return saturatingSampleCount(engine->patternParams.beatCoeff * engine->kSAMPLERATE * sixtieths / tempo + offset);
}

// The tempo delays' lengths: a quarter, three sixteenths, an eighth, a
// sixteenth and a thirty-second of a whole note, each trimmed by a few samples.
int32_t QBIFX::tempoDelaySamples() const {
    // A quarter note is one beat, hence 60 sixtieths. Where one beat is 24000 samples, type 14
    // gives 24056, type 15 gives 18000 - 91 = 17909 and type 18 gives 3000.
    switch (effectType) {
        case 14: return beatSamples(60) + 56;
        case 15: return beatSamples(45, -91);
        case 16: return beatSamples(30, -16);
        case 17: return beatSamples(15, -16);
        default: return beatSamples(7.5);
    }
}

void QBIFX::initEffect() {
    const float K = engine->kSAMPLERATE_COEFF;
    switch (effectType) {
        case 1:
            filter1.F = 0.75355005f;
            filter1.D = 1.3f;
            break;
        case 9:
            tune(filter1, 0.95f * K, 0.20000005f);
            drive = 1.5f;
            break;
        case 14: case 15: case 16: case 17: case 18: case 19: case 20:
            filter1.F = kDelayFilterF;
            filter1.D = kDelayFilterD;
            // Types 14 to 18 have a length set by type and tempo alone. Type 19 gets its length in
            // setEdit, where the edit picks the note value, and type 20 reads at delayTarget
            // instead.
            if (effectType <= 18) setTempoDelay(tempoDelaySamples());
            if (effectType == 19) {
                wetLevel = 1.0f;
                feedbackLevel = 0.0f;
            }
            break;
        case 22:
            tune(filter1, 0.78f * K, 2.0f);
            tune(filter2, 0.78f * K, 2.0f);
            break;
        case 23: case 24: case 25:
            tune(filter2, 0.75f * K, 1.8f);
            filter1.F = engine->flangerFilter_F;
            filter1.D = engine->flangerFilter_D;
            delayPosition = delayTarget;
            break;
        case 26: case 28:
            tune(filter2, 0.04f * K, 1.0f);
            break;
        case 27:
            tune(filter2, 0.008f * K, 2.0f);
            break;
        case 32: case 33: {
            // Beats per sample; none while the sample rate is not yet known.
            double samplesPerMinute = engine->patternParams.beatCoeff * engine->kSAMPLERATE * 60.0;
            // Beats per sample: tempo 120 at 48000 Hz with beatCoeff 1 gives 120 / 2880000, so the
            // phase gains one beat in 24000 samples.
            lfoIncrement = samplesPerMinute > 0.0 ? float(engine->currentTempo / samplesPerMinute) : 0.0f;
            break;
        }
        default:
            break;
    }
}

void QBIFX::setEdit(float E) {
    editApplied = E;
    const float SR = engine->kSAMPLERATE;
    // K scales filter frequencies and per-sample increments to the sample rate; its counterpart Ki
    // scales lengths counted in samples.
    const float K = engine->kSAMPLERATE_COEFF;
    const float Ki = engine->k1_SAMPLERATE_COEFF;
    const float perSample = engine->k1_SAMPLERATE;  // 1 / SR, 0 while the rate is unknown
    switch (effectType) {
        case 1:
            drive = 1.45f * (1.0f + 3.0f * E * E);
            break;
        case 2:
            drive = 2.666f + 24.0f * E * E;
            break;
        // The hold is 40 * E samples at 44100 Hz plus one: edit 0.5 gives 21 and edit 1 gives 41.
        // A negative edit ends at one.
        case 3:
            // At least one sample: a shorter hold would run the counter down for good.
            holdLength = std::max(saturatingSampleCount(40.0f * E * SR / 44100.0f), 0) + 1;
            break;
        case 4:
            // The exponent falls from 14 at edit 0 to 14 / 16 = 0.875 at edit 1, so the levels go
            // from 16384 down to about 1.8. The fourth power puts most of the drop early: edit 0.5
            // already gives about 21.5.
            crushLevels = std::exp2(14.0f * std::pow(1.0f - E / 2.0f, 4.0f));
            break;
        case 5:
            lfoIncrement = 0.3f * (E * E * E + 0.01f) * K;
            wetLevel = std::clamp(2.0f * E, 0.0f, 1.0f);
            break;
        case 6: case 7: case 8:
            setEqCoefficients(E);
            break;
        case 9:
            wetLevel = 1.6f * E;
            break;
        case 10: case 11:
            // The fourth power gives the low frequencies most of the edit's travel: before scaling
            // by K, edit 0 gives 0.002, edit 0.5 about 0.033 and edit 1 gives 0.502.
            tune(filter1, (0.5f * E * E * E * E + 0.002f) * K, 0.35000002f);
            break;
        case 12:
            tune(filter1, (0.5f * E * E * E * E + 0.002f) * K, 0.26999998f);
            break;
        case 13:
            // The two filters start together at 0.04 and move apart: at edit 1 the first has risen
            // to 0.27 and the second has fallen to 0.004, before scaling by K.
            tune(filter1, (0.23f * E * E + 0.04f) * K, 2.0f * (0.02f * E + 0.05f) + 0.01f);
            tune(filter2, (0.04f - 0.036f * E) * K, 2.0f * (0.12f * E + 0.06f) + 0.01f);
            break;
        case 14: case 15: case 16: case 17: case 18:
            wetLevel = std::clamp(1.7f * E, 0.0f, 1.0f);
            setDelayFeedback(E);
            break;
        case 19: {
            // The edit may lie outside 0..1 (the target is not clamped).
            int index = std::clamp(int(7.99f * E), 0, 7);
            // A whole note is 240 sixtieths. Edit 0.5 gives index 3, a sixth of a note, so 40
            // sixtieths or two thirds of a beat.
            setTempoDelay(beatSamples(240.0 * kSingleDelayNotes[index]));
            break;
        }
        case 20:
            // A negative read offset: 0.91875 * 5200 * (E + 0.05) samples at
            // 48000 Hz, scaled to the rate.
            delayTarget = -0.91875f * 5200.0f * (E + 0.05f) * Ki;
            wetLevel = 0.48f;
            // Short delays feed back more: 0.96 at edit 0, down to 0.5 at edit 1 where the delay
            // is longest.
            feedbackLevel = 0.5f + 0.46f * (1.0f - E);
            break;
        case 21:
            // The power of two is a ratio from 0.5 at edit 0 to 2 at edit 1. Subtracting one makes
            // the rate zero at edit 0.5, negative below it and positive above.
            modRate = (std::exp2(2.0f * (E - 0.5f)) - 1.0f) / 256.0f * K;
            break;
        case 22: {
            // Below edit 0.5 the rate stays at its minimum and the edit mainly raises the wet
            // level, which is full from about 0.45; above 0.5 the edit speeds up the modulation.
            float m = std::max(E, 0.5f);
            modRate = m * m * m * 5.0f / 48000.0f;
            modDepth = 100.0f;
            wetLevel = std::min(2.2f * E, 1.0f);
            break;
        }
        case 23:
            modRate = (12.0f * std::pow(E, 5.0f) + 0.2f) * perSample;
            // Faster sweeps are made shallower: at 48000 Hz the depth shrinks from 84 at edit 0 to
            // 19 at edit 1, while the rate rises from 0.2 to 12.2 per second.
            modDepth = 84.0f * Ki - 65.0f * E * E * E;
            feedbackLevel = 0.7f;
            wetLevel = std::min(1.1f * E, 1.0f);
            break;
        case 24:
            // Maps the edit to -1 to 1 with the middle of the sweep at 0.5. This is only a target;
            // delayPosition glides to it.
            delayTarget = 2.0f * E - 1.0f;
            modDepth = 90.0f * Ki;
            feedbackLevel = 0.7f;
            wetLevel = 0.9f;
            break;
        case 25:
            modDepth = 95.0f * Ki;
            delayTarget = 2.0f * E - 1.0f;
            feedbackLevel = 0.75f;
            wetLevel = std::clamp(3.0f * E, 0.0f, 1.0f);
            break;
        case 26: case 27: {
            const bool first = effectType == 26;  // "Phaser 2" feeds back less and is all wet
            // The sixth power keeps the lower half slow: 0.075 per second at edit 0, about 0.36 at
            // edit 0.5 and 18.075 at edit 1.
            modRate = (18.0f * std::pow(E, 6.0f) + 0.075f) * perSample;
            modDepth = first ? 0.35f : 0.33f;
            feedbackLevel = first ? 0.88f : 0.3f;
            wetLevel = first ? 0.6f : 1.0f;
            break;
        }
        case 28:
            modDepth = 0.78f;
            feedbackLevel = 0.88f;
            wetLevel = 0.4f;
            // No oscillator runs for this type: the edit itself is the sweep position, from -0.39
            // to 0.39 and zero at edit 0.5.
            lfoPhase = 0.78f * (E - 0.5f);
            break;
        case 29:
            lfoIncrement = (E * E * E + 0.09f) * 0.00035f * K;
            wetLevel = 0.85f * std::clamp(1.5f * E, 0.0f, 1.0f);
            break;
        case 32: case 33:
            wetLevel = E;
            break;
        default:
            break;
    }
}

// For edits within 0 to 1 each factor stays below one, so the repeats die away. Type 17 never
// drops under 0.24, and type 18 has a single repeat until edit 0.75, where feedback jumps to 0.3.
void QBIFX::setDelayFeedback(float E) {
    switch (effectType) {
        case 14: feedbackLevel = 0.65f * E * E; break;
        case 15: feedbackLevel = 0.77f * E; break;
        case 16: feedbackLevel = 0.85f * E; break;
        case 17: feedbackLevel = std::max(0.89f * E, 0.24f); break;
        case 18: feedbackLevel = E < 0.75f ? 0.0f : 0.4f * E; break;
        default: break;
    }
}

// The EQ types' biquads (the audio-EQ-cookbook forms): a low shelf at 80 Hz,
// a three-octave peak at 1500 Hz and a high shelf at min(0.4 SR, 18000) Hz,
// boosting or cutting by up to 22 dB (the peak by up to 9.9 dB) as the edit
// moves from 0.5 towards 1 or 0.
void QBIFX::setEqCoefficients(float E) {
    const double SR = engine->kSAMPLERATE;
    if (!(SR > 0.0)) return;  // no frequency means anything before the rate is known
    // Edit 0.5 gives 0 dB and A = 1, which makes numerator and denominator equal in all three
    // forms, so the signal passes unaltered. Edit 0.75 gives 11 dB for the shelves and 4.95 dB for
    // the peak.
    const double gainDb = (2.0 * E - 1.0) * 22.0;
    double b0, b1, b2, a0, a1, a2;
    if (effectType == 7) {
        const double A = std::pow(10.0, gainDb * 0.45 / 40.0);
        const double w = 2.0 * kPi * 1500.0 / SR;
        // The constant is ln(2) / 2 times the bandwidth of three octaves.
        const double alpha = std::sin(w) * std::sinh(1.0397207708399179 * w / std::sin(w));
        b0 = 1.0 + alpha * A;
        b1 = -2.0 * std::cos(w);
        b2 = 1.0 - alpha * A;
        a0 = 1.0 + alpha / A;
        a1 = b1;
        a2 = 1.0 - alpha / A;
    } else {
        const double A = std::pow(10.0, gainDb / 40.0);
        // The 0.4 * SR bound keeps the high corner below half the sample rate: 17640 Hz at 44100,
        // and 18000 Hz from 45000 upwards.
        const double f0 = effectType == 6 ? 80.0 : std::min(0.4 * SR, 18000.0);
        const double w = 2.0 * kPi * f0 / SR;
        const double c = std::cos(w);
        // The 19 is 1 / S - 1 for a shelf slope S of 0.05, a very gradual transition.
        const double slope = 2.0 * std::sqrt(A) * (std::sin(w) / 2.0) * std::sqrt((A + 1.0 / A) * 19.0 + 2.0);
        if (effectType == 6) {
            b0 = A * ((A + 1) - (A - 1) * c + slope);
            b1 = 2.0 * A * ((A - 1) - (A + 1) * c);
            b2 = A * ((A + 1) - (A - 1) * c - slope);
            a0 = (A + 1) + (A - 1) * c + slope;
            a1 = -2.0 * ((A - 1) + (A + 1) * c);
            a2 = (A + 1) + (A - 1) * c - slope;
        } else {
            b0 = A * ((A + 1) + (A - 1) * c + slope);
            b1 = -2.0 * A * ((A - 1) + (A + 1) * c);
            b2 = A * ((A + 1) + (A - 1) * c - slope);
            a0 = (A + 1) - (A - 1) * c + slope;
            a1 = 2.0 * ((A - 1) - (A + 1) * c);
            a2 = (A + 1) - (A - 1) * c - slope;
        }
    }
    // Dividing by a0 here spares the filter a division per sample. The history fields are not
    // touched, so a moving edit changes the curve without restarting the filter.
    eqBiquad.b0 = float(b0 / a0);
    eqBiquad.b1 = float(b1 / a0);
    eqBiquad.b2 = float(b2 / a0);
    eqBiquad.a1 = float(a1 / a0);
    eqBiquad.a2 = float(a2 / a0);
}

void QBIFX::clearState() {
    switch (effectType) {
        case 1:
            clearFilter(filter1);
            break;
        case 2: case 9:
            for (auto& stage : driveChain) clearFilter(stage);
            clearFilter(filter1);
            break;
        case 3:
            holdCounter = 0;
            break;
        case 10: case 11: case 12: case 13:
            clearFilterStates();
            break;
        case 14: case 15: case 16: case 17: case 18: case 19: case 20:
            clearFilter(filter1);
            clearDelayRing();
            // Starts the pacing of coefficient updates afresh along with the emptied ring.
            sampleCounter = 0;
            break;
        case 21:
            clearFilterStates();
            clearDelayRing();
            sampleCounter = 0;
            break;
        case 22: case 23: case 24: case 25:
            clearFilterStates();
            clearDelayRing();
            break;
        case 26: case 27: case 28:
            clearFilter(filter2);
            lfoPhase = 0.0f;
            lastNotch = 0.0f;
            break;
        case 30: case 31:
            sliceRate = 1.0f;
            sliceDivision = -1;
            break;
        default:
            break;
    }
}

void QBIFX::clearFilterStates() {
    clearFilter(filter1);
    clearFilter(filter2);
}

// Overwrites all 131072 values, so it belongs to restarts and not to a block's regular work. The
// short delays use the front of the same ring and are silenced too; the write positions stay where
// they are.
void QBIFX::clearDelayRing() { std::fill(std::begin(delayRing), std::end(delayRing), 0.0f); }

}  // namespace tonvaro
