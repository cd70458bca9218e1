#include <algorithm>
#include <cmath>

#include "engine/render/QBIFX.h"
#include "engine/render/QBIFX_dsp.h"

namespace tonvaro {

// The insert types that shape the tone: drive, decimation, crushing, ring
// modulation, EQ and the state-variable filters (types 1 to 13).


void QBIFX::processOverdrive(float* samples, int count) {
    const bool perSample = editFollowsEverySample();
    for (int j = 0; j < count; ++j) {
        if (perSample) applyEdit(editAt(2.0f * float(j)));
        const float u = std::clamp(samples[j] * drive * 0.6666667f, -1.0f, 1.0f);
        filterStep(filter1, 1.5f * (u - u * u * u / 3.0f));
        samples[j] = 0.75f * filter1.LP;
    }
}

// Four passes through the four stages: the first carries the signal, the
// other three let the stages settle between samples. Only the states carry
// over; the first pass's last low output is the result.
float QBIFX::driveChainResult(float input) {
    float result = 0.0f;
    float passInput = input;
    for (int pass = 0; pass < 4; ++pass) {
        filterStep(driveChain[0], passInput);
        filterStep(driveChain[1], driveChain[0].LP);
        filterStep(driveChain[2], std::clamp(drive * driveChain[1].LP, -1.0f, 1.0f));
        filterStep(driveChain[3], driveChain[2].LP);
        if (pass == 0) result = driveChain[3].LP;
        passInput = pass == 0 ? 0.0f : driveChain[1].LP;
    }
    return 0.75f * result;
}

void QBIFX::processDistortion(float* samples, int count) {
    const bool perSample = editFollowsEverySample();
    for (int j = 0; j < count; ++j) {
        if (perSample) applyEdit(editAt(2.0f * float(j)));
        samples[j] = driveChainResult(samples[j]);
    }
}

// Holds a sample for holdLength samples; the hold length follows the block's
// last edit point whenever a new sample is taken.
void QBIFX::processDecimator(float* samples, int count) {
    const float blockEdit = editPoints[std::clamp(int32_t(engine->iEU), 1, kEnvelopePoints - 1)];
    for (int j = 0; j < count; ++j) {
        if (holdCounter-- < 1) {
            applyEdit(blockEdit);
            holdCounter += holdLength;
            heldSample = samples[j];
        }
        samples[j] = heldSample;
    }
}

void QBIFX::processBitCrusher(float* samples, int count) {
    const bool perSample = editFollowsEverySample();
    for (int j = 0; j < count; ++j) {
        if (perSample) applyEdit(editAt(2.0f * float(j)));
        samples[j] = std::round(samples[j] * crushLevels) / crushLevels;
    }
}

void QBIFX::processRingModulator(float* samples, int count) {
    const bool perSample = editFollowsEverySample();
    for (int j = 0; j < count; ++j) {
        if (perSample) applyEdit(editAt(2.0f * float(j)));
        lfoPhase = ifx::frac(lfoPhase + lfoIncrement);
        const double x = samples[j];
        const double wet = wetLevel;
        samples[j] = float(x * (1.0 - 0.7 * wet) + wet * x * double(effect_dsp::sineAt(lfoPhase)));
    }
}

// The EQ follows the edit points every 64 samples whether the edit moves or
// not: its coefficients cost transcendental functions.
void QBIFX::processEq(float* samples, int count) {
    Biquad& q = eqBiquad;
    for (int j = 0; j < count; ++j) {
        if ((sampleCounter & 63) == 0) applyEdit(editAt(2.0f * float(j)));
        ++sampleCounter;
        const float x = samples[j];
        const float y = q.b0 * x + q.b1 * q.x1 + q.b2 * q.x2 - q.a1 * q.y1 - q.a2 * q.y2;
        q.x2 = q.x1;
        q.x1 = x;
        q.y2 = q.y1;
        q.y1 = y;
        samples[j] = y;
    }
}

void QBIFX::processExciter(float* samples, int count) {
    const bool perSample = editFollowsEverySample();
    for (int j = 0; j < count; ++j) {
        if (perSample) applyEdit(editAt(2.0f * float(j)));
        const float x = samples[j];
        filterStep(filter1, x);
        samples[j] = x + wetLevel * driveChainResult(4.0f * filter1.HP);
    }
}

// Types 10 to 13 run at twice the output rate, so sample j sits at position
// j; they retune every 64 samples (the talk filter every 32).
void QBIFX::processFilter(float* samples, int count) {
    const uint16_t retuneMask = effectType == 13 ? 31 : 63;
    for (int j = 0; j < count; ++j) {
        if ((sampleCounter & retuneMask) == 0) applyEdit(editAt(float(j)));
        ++sampleCounter;
        const float x = samples[j];
        filterStep(filter1, x);
        switch (effectType) {
            case 10: samples[j] = filter1.LP; break;
            case 11: samples[j] = filter1.HP; break;
            case 12: samples[j] = 0.55f * (filter1.LP - filter1.HP); break;
            default:
                filterStep(filter2, x);
                samples[j] = 0.9f * (filter1.BP + filter2.BP + 0.8f * x);
                break;
        }
    }
}

}  // namespace tonvaro
