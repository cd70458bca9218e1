#include <algorithm>
#include <cmath>

#include "engine/render/QBIFX.h"
#include "engine/render/QBIFX_dsp.h"

namespace tonvaro {

// The insert types that move the level: the tremolo, the two slicers
// locked to the beat and the beat-locked gains (types 29 to 33).

using ifx::frac;
using effect_dsp::sineAt;

namespace {

// Slices per beat of the slicers, chosen by the edit.
constexpr float kSlicesPerBeat[7] = {1, 2, 3, 4, 6, 8, 16};

// A new slicer division is taken only this close to the running phase.
constexpr float kSliceCatchWindow = 0.05f;

}  // namespace

void QBIFX::processTremolo(float* samples, int count) {
    const bool perSample = editFollowsEverySample();
    for (int j = 0; j < count; ++j) {
        if (perSample) applyEdit(editAt(2.0f * float(j)));
        lfoPhase = frac(lfoPhase + lfoIncrement);
        samples[j] *= 1.0f + wetLevel * sineAt(lfoPhase);
    }
}

// The slicers run their phase from where it is to the beat phase at the end
// of the block, one step per sample, so they stay with the beat whatever the
// block length. A new division waits until its slices line up with the
// running ones, so that a change never cuts a slice short.
void QBIFX::processSlicer(float* samples, int count) {
    applyEdit(editAt(2.0f * float(count - 1)));
    const int division = std::clamp(int(6.99f * editApplied), 0, 6);
    if (division != sliceDivision) {
        const float rate = kSlicesPerBeat[division];
        const float offset = frac(rate * float(engine->beatPhaseBegin)) - frac(sliceRate * lfoPhase);
        if (std::abs(offset) <= kSliceCatchWindow) {
            sliceDivision = division;
            sliceRate = rate;
        }
    }
    const auto beatEnd = float(engine->beatPhaseEnd);
    const float target = lfoPhase - beatEnd >= 0.5f ? beatEnd + 1.0f : beatEnd;
    const float increment = (target - lfoPhase) / float(count);
    for (int j = 0; j < count; ++j) {
        lfoPhase = frac(lfoPhase);
        float gain;
        if (effectType == 30) {
            gain = std::clamp(10.0f * sineAt(sliceRate * lfoPhase), 0.0f, 1.0f);
        } else {
            const float s = frac(sliceRate * lfoPhase);
            gain = (1.0f - s) * std::clamp(200.0f * s, 0.0f, 1.0f);
        }
        samples[j] *= gain;
        lfoPhase += increment;
    }
}

// "Off Beater" dips the level on every beat; "Sidechainer" ducks it at the
// beat and lets it swell back. Both restart from the beat phase each block;
// the sidechainer's phase runs on past 1 inside a block.
void QBIFX::processBeatGain(float* samples, int count) {
    lfoPhase = float(engine->beatPhaseBegin);
    const bool perSample = editFollowsEverySample();
    for (int j = 0; j < count; ++j) {
        if (perSample) applyEdit(editAt(2.0f * float(j)));
        if (effectType == 32) {
            samples[j] *= 1.0f - wetLevel * std::clamp(60.0f * sineAt(lfoPhase), -1.0f, 1.0f);
            lfoPhase = frac(lfoPhase + lfoIncrement);
        } else {
            const float duck = std::clamp(20.0f * sineAt(lfoPhase / 2.0f), -1.0f, 1.0f);
            samples[j] *= 1.0f - 2.0f * wetLevel * duck * (0.5f - lfoPhase * lfoPhase);
            lfoPhase += lfoIncrement;
        }
    }
}

}  // namespace tonvaro
