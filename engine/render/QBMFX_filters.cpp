#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/render/QBMFX.h"
#include "engine/render/EffectDsp.h"

// The master effect's filters and distortion (types 10 to 14): a resonant
// filter that yields when it rings loudly, the Decimator and the Distortion.

namespace tonvaro {

using namespace effect_dsp;

namespace {

constexpr float kMaxResonantFrequency = 0.5f;

enum class ResonantOutput { LowPass, HighPass, Peak };

// A double state-variable step whose damping rises toward 1 with the band's
// energy (kept in D1), so a loud resonance tames itself. F and D hold the
// swept tuning; N receives the notch of the first step.
float resonantStep(one_filter_state& f, float x, ResonantOutput output) {
    const float energy = f.D1;
    const float energyNext = 0.989f * energy + 0.0022f * f.BP * f.BP;
    const float q1 = std::min(f.D + energy * (1.0f - f.D), 2.0f - f.F);
    const float f1 = f.F * (1.85f - 0.85f * q1 * f.F);
    const float q2 = std::min(f.D + energyNext * (1.0f - f.D), 2.0f - f.F);
    const float f2 = f.F * (1.85f - 0.85f * q2 * f.F);

    f.BP += f1 * (x - q1 * f.BP - f.LP);
    const float band = f.BP;
    f.N = x - q2 * f.BP;
    f.LP += f1 * f.BP;

    f.HP = f.N - f.LP;
    f.BP += f2 * f.HP;
    f.LP += f2 * f.BP;
    f.D1 = 0.989f * energyNext + 0.0022f * band * band;

    switch (output) {
        case ResonantOutput::LowPass: return f.LP;
        case ResonantOutput::HighPass: return f.HP;
        case ResonantOutput::Peak: return f.LP - f.HP;
    }
    return f.LP;
}

// Two up-sampling sections, a hard clip and two down-sampling sections, run
// four times per input sample; the first run gives the output.
float clipOversampled(one_filter_state* chain, float x, float drive) {
    one_filter_state &up1 = chain[0], &up2 = chain[1], &down1 = chain[2], &down2 = chain[3];
    auto run = [&](float in) {
        filterStep(up1, in);
        filterStep(up2, up1.LP);
        filterStep(down1, std::clamp(drive * up2.LP, -1.0f, 1.0f));
        filterStep(down2, down1.LP);
    };
    run(x);
    const float out = 0.75f * down2.LP;
    run(0.0f);
    run(up2.LP);
    run(up2.LP);
    return out;
}

}  // namespace

void QBMFX::tuneSweptFilters(float frequency) {
    const float q = std::min(filterDamping, 2.0f - frequency);
    setTuning(filter3, frequency, q);
    setTuning(filter4, frequency, q);
}

float QBMFX::glideFilterFrequency(int frames) const {
    constexpr float kFilterGlideRate = 0.2f;
    const float move = glideMove(filterFrequency, filterFrequencyTarget, kFilterGlideRate, frames);
    return move / float(frames);
}

// LP, HP and Peak Filter: the frequency glides and is retuned every 32
// samples; each channel runs its own resonant step.
void QBMFX::processResonantFilter(Stereo32* buffer, int frames, float gainStep) {
    const ResonantOutput output = type == 10   ? ResonantOutput::LowPass
                                  : type == 11 ? ResonantOutput::HighPass
                                               : ResonantOutput::Peak;
    const float start = filterFrequency;
    const float step = glideFilterFrequency(frames);
    float gain = onGain;
    for (int k = 0; k < frames; ++k) {
        if (((sampleCounter + k) & kRetuneMask) == 0) {
            filterFrequency = std::min(start + step * float(k), kMaxResonantFrequency);
            tuneSweptFilters(filterFrequency);
        }
        const float left = resonantStep(filter3, buffer[k].left, output);
        const float right = resonantStep(filter4, buffer[k].right, output);
        buffer[k].left = buffer[k].left * (1.0f - gain) + left * gain;
        buffer[k].right = buffer[k].right * (1.0f - gain) + right * gain;
        gain += gainStep;
    }
    filterFrequency = start + step * float(frames);
    sampleCounter = (sampleCounter + frames) & kSampleCounterMask;
}

// Holds the input for a period of samples, then low-passes the held value.
void QBMFX::processDecimator(Stereo32* buffer, int frames, float gainStep) {
    const float start = filterFrequency;
    const float step = glideFilterFrequency(frames);
    float gain = onGain;
    for (int k = 0; k < frames; ++k) {
        if ((sampleCounter & kRetuneMask) == 0) tuneSweptFilters(start + step * float(k));
        decimatorCountdown -= 1.0f;
        if (decimatorCountdown < 0.0f) {
            decimatorCountdown += decimatorPeriod;
            heldSampleL = buffer[k].left;
            heldSampleR = buffer[k].right;
        }
        doubleFilterStep(filter3, heldSampleL);
        doubleFilterStep(filter4, heldSampleR);
        buffer[k].left = buffer[k].left * (1.0f - gain) + filter3.LP * gain;
        buffer[k].right = buffer[k].right * (1.0f - gain) + filter4.LP * gain;
        sampleCounter = (sampleCounter + 1) & kSampleCounterMask;
        gain += gainStep;
    }
    filterFrequency = start + step * float(frames);
}

// Four-times oversampled hard clipping through a tone filter (its low band
// minus its high band); the clipped signal replaces the dry one as the
// on-gain rises.
void QBMFX::processDistortion(Stereo32* buffer, int frames, float gainStep) {
    float gain = onGain;
    for (int k = 0; k < frames; ++k) {
        filterStep(filter3, clipOversampled(&clipFilters[0], buffer[k].left, drive));
        filterStep(filter4, clipOversampled(&clipFilters[4], buffer[k].right, drive));
        const float dry = std::min(2.0f - 2.0f * gain, 1.0f);
        const float wetGain = std::min(2.0f * gain, 1.0f);
        buffer[k].left = buffer[k].left * dry + 0.8f * (filter3.LP - filter3.HP) * wetGain;
        buffer[k].right = buffer[k].right * dry + 0.8f * (filter4.LP - filter4.HP) * wetGain;
        gain += gainStep;
    }
}

}  // namespace tonvaro
