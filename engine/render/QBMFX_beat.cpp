#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/render/QBMFX.h"
#include "engine/render/EffectDsp.h"

// The master effect's beat-locked types: Slicer, Saw Filter and AutoPan. Their
// LFO phase follows the sequencer's beat and runs 1, 2, 3, 4 or 8 cycles per
// beat on top of it.

namespace tonvaro {

using namespace effect_dsp;

namespace {

// Beats per cycle, chosen by X.
constexpr float kBeatRates[5] = {1.0f, 0.5f, 0.33333334f, 0.25f, 0.125f};
constexpr double kRateChangeTolerance = 0.03;  // cycles between the old and the new rate's phase

double fraction(double x) { return x - std::floor(x); }

}  // namespace

// The phase moves to the beat phase at the block's end, forward across a beat
// line when the beat has wrapped. A new rate starts only where its phase
// meets the running one, so the pattern never jumps.
float QBMFX::lockToBeat(int frames, int32_t rateIndex) {
    const double end = engine->beatPhaseEnd;
    const double target = lfoPhase - end >= 0.5 ? end + 1.0 : end;
    const auto increment = float((target - lfoPhase) / frames);
    if (rateIndex != beatRateIndex) {
        const double rate = 1.0 / double(kBeatRates[rateIndex]);
        const double newPhase = fraction((engine->beatPhaseBegin + 0.02) * rate);
        const double runningPhase = fraction(double(lfoPhase) * beatRate);
        if (std::fabs(newPhase - runningPhase) <= kRateChangeTolerance) {
            beatRateIndex = rateIndex;
            beatRate = float(rate);
        }
    }
    return increment;
}

// A gate that closes while the sine is below -0.1, with short edges.
void QBMFX::processSlicer(Stereo32* buffer, int frames, float gainStep) {
    const float increment = lockToBeat(frames, int32_t(X * 3.99f));
    const float wetStep = rampStep(wet, wetTarget, frames);
    float gain = onGain, phase = lfoPhase;
    for (int k = 0; k < frames; ++k) {
        phase = wrapPhase(phase);
        const float s = sineAt(phase * beatRate);
        const float gate = 1.0f - std::clamp(-10.0f * s, 0.0f, 1.0f) * wet;
        const float level = gate * gain + (1.0f - gain);
        buffer[k].left *= level;
        buffer[k].right *= level;
        phase += increment;
        wet += wetStep;
        gain += gainStep;
    }
    lfoPhase = phase;
    wet = wetTarget;
}

// Below Y 0.5 a rising saw that snaps shut in the last fortieth of each
// cycle; above, a falling saw that opens in the first fortieth.
void QBMFX::retuneSawFilter(float phase) {
    const float v = wrapPhase(phase * beatRate);
    float g0 = Y < 0.5f ? 0.55f * v * std::clamp(40.0f * (1.0f - v), 0.0f, 1.0f)
                        : 0.7f * (1.0f - v) * std::clamp(40.0f * v, 0.0f, 1.0f);
    g0 += 0.005f;
    const float g = std::min(g0 * g0 * engine->kSAMPLERATE_COEFF, 1.0f);
    filterFrequency = g;
    const float q = std::min(filterDamping, 2.0f - g);
    setTuning(filter3, g, q);
    setTuning(filter4, g, q);
}

void QBMFX::processSawFilter(Stereo32* buffer, int frames, float gainStep) {
    const float increment = lockToBeat(frames, int32_t(X * 4.99f));
    float gain = onGain, phase = lfoPhase;
    for (int k = 0; k < frames; ++k) {
        phase = wrapPhase(phase);
        if (((sampleCounter + k) & kRetuneMask) == 0) retuneSawFilter(phase);
        doubleFilterStep(filter3, buffer[k].left);
        doubleFilterStep(filter4, buffer[k].right);
        buffer[k].left = buffer[k].left * (1.0f - gain) + filter3.LP * gain;
        buffer[k].right = buffer[k].right * (1.0f - gain) + filter4.LP * gain;
        phase += increment;
        gain += gainStep;
    }
    lfoPhase = phase;
    sampleCounter = (sampleCounter + frames) & kSampleCounterMask;
}

// Moves the mix between the sides with a sine; the two gains sum to 1.32.
void QBMFX::processAutoPan(Stereo32* buffer, int frames, float gainStep) {
    const float increment = lockToBeat(frames, int32_t(X * 4.99f));
    const float wetStep = rampStep(wet, wetTarget, frames);
    float gain = onGain, phase = lfoPhase;
    for (int k = 0; k < frames; ++k) {
        phase = wrapPhase(phase);
        const float w = (sineAt((phase - 0.0625f) * beatRate) + 1.0f) * 0.66f;
        const float depthNow = gain * wet;
        buffer[k].left *= w * depthNow + 1.0f - depthNow;
        buffer[k].right *= (1.32f - w) * depthNow + 1.0f - depthNow;
        phase += increment;
        wet += wetStep;
        gain += gainStep;
    }
    lfoPhase = phase;
    wet = wetTarget;
}

}  // namespace tonvaro
