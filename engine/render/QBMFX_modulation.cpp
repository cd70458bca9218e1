#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/render/QBMFX.h"
#include "engine/render/EffectDsp.h"

// The master effect's modulation types (15 to 21): the Chorus, three
// flangers and three phasers.

namespace tonvaro {

using namespace effect_dsp;

namespace {

constexpr double kFlangerTap = 935.0;    // 89 frames behind the write position at rest
constexpr double kFlangerXYTap = 424.0;  // 600 frames behind, less the depth

// One channel of a phaser: the input with the notch's fed-back output runs
// through the notch (a double state-variable step, the notch taken halfway);
// the notch, low-cut, is the channel's wet signal.
float phaserStep(one_filter_state& notch, one_filter_state& lowCut, float& storedNotch, float in, float feedback) {
    const float x = in + storedNotch * feedback;
    notch.BP += notch.F * (x - notch.D * notch.BP - notch.LP);
    const float n = x - notch.D * notch.BP;
    storedNotch = n;
    filterStep(lowCut, n);
    notch.LP += notch.F * notch.BP;
    notch.HP = n - notch.LP;
    notch.BP += notch.F * notch.HP;
    notch.LP += notch.F * notch.BP;
    return lowCut.HP;
}

}  // namespace

// Two taps swept in opposite directions over a 1024-frame line, each
// low-passed and added to one side.
void QBMFX::processChorus(Stereo32* buffer, int frames, float gainStep) {
    const float wetStep = rampStep(wet, wetTarget, frames);
    const float depthStep = rampStep(depth, depthTarget, frames);
    float gain = onGain;
    for (int k = 0; k < frames; ++k) {
        const int32_t j = position & kShortLineMask;
        delayRingA[j] = (buffer[k].left + buffer[k].right) * wet * gain;
        const float sweep = depth * triangle(lfoPhase);
        filterStep(filter1, readFractional(delayRingA, kShortLineMask, j + 512.0 + sweep));
        filterStep(filter2, readFractional(delayRingA, kShortLineMask, j + 256.0 - sweep));
        buffer[k].left += filter1.LP * gain;
        buffer[k].right += filter2.LP * gain;

        position = (j + 1) & kShortLineMask;
        gain += gainStep;
        wet += wetStep;
        depth += depthStep;
        lfoPhase = wrapPhase(lfoPhase + lfoRate);
    }
    wet = wetTarget;
    depth = depthTarget;
}

// The line takes the input plus the high-passed feedback of what was read.
void QBMFX::feedFlanger(int32_t j, Stereo32 in, Stereo32 delayed) {
    filterStep(filter3, delayed.left);
    filterStep(filter4, delayed.right);
    flangerRing[j] = {in.left + filter3.HP * feedback, in.right + filter4.HP * feedback};
}

// Flanger sweeps both sides together; Flanger 180° sweeps them in opposite
// directions and mixes the wet part a little lower.
void QBMFX::processFlanger(Stereo32* buffer, int frames, float gainStep) {
    const bool opposite = type == 17;
    const float wetStep = rampStep(wet, wetTarget, frames);
    const float depthStep = rampStep(depth, depthTarget, frames);
    float gain = onGain;
    for (int k = 0; k < frames; ++k) {
        const int32_t j = position & kShortLineMask;
        const Stereo32 in = buffer[k];
        flangerRing[j] = in;
        const float sweep = depth * sineAt(lfoPhase);
        lfoPhase = wrapPhase(lfoPhase + lfoRate);
        const double tap = j + kFlangerTap;

        const float mix = 2.0f * gain * wet;
        const float wetPart = std::min(mix, 1.0f), dryPart = std::min(2.0f - mix, 1.0f);
        Stereo32 v;
        if (opposite) {
            v = {readFractional(flangerRing, kShortLineMask, tap + sweep).left,
                 readFractional(flangerRing, kShortLineMask, tap - sweep).right};
            buffer[k] = {in.left * dryPart + 0.8f * v.left * wetPart, in.right * dryPart + 0.8f * v.right * wetPart};
        } else {
            v = readFractional(flangerRing, kShortLineMask, tap + sweep);
            buffer[k] = {v.left * wetPart + in.left * dryPart, v.right * wetPart + in.right * dryPart};
        }
        feedFlanger(j, in, v);

        position = (j + 1) & kShortLineMask;
        gain += gainStep;
        depth += depthStep;
        wet += wetStep;
    }
    wet = wetTarget;
    depth = depthTarget;
}

// The pad sets the delay itself, from 600 frames at the corner (0, 0) down
// to about 11 at (1, 1).
void QBMFX::processFlangerXY(Stereo32* buffer, int frames, float gainStep) {
    const float depthStep = rampStep(depth, depthTarget, frames);
    float gain = onGain;
    for (int k = 0; k < frames; ++k) {
        const int32_t j = position & kShortLineMask;
        const Stereo32 in = buffer[k];
        flangerRing[j] = in;
        const Stereo32 v = readFractional(flangerRing, kShortLineMask, j + kFlangerXYTap + depth);
        const float mix = gain * wet;
        buffer[k] = {v.left * mix + in.left * (1.0f - mix), v.right * mix + in.right * (1.0f - mix)};
        feedFlanger(j, in, v);

        position = (j + 1) & kShortLineMask;
        gain += gainStep;
        depth += depthStep;
    }
    depth = depthTarget;
}

// Phaser and Phaser 180° follow the LFO (the 180° one moves the right notch
// against the left); Phaser XY's notch follows the pad.
void QBMFX::retunePhaser() {
    const float K = engine->kSAMPLERATE_COEFF;
    auto tuneNotch = [&](one_filter_state& notch, float g) {
        setTuning(notch, g, std::min(filterDamping, 2.0f - g));
    };
    if (type == 21) {
        tuneNotch(filter3, filterFrequency);
        tuneNotch(filter4, filterFrequency);
        return;
    }
    lfoPhase = wrapPhase(lfoPhase);
    const float sweep = 0.5f * triangle(lfoPhase) + 0.5f;
    auto notchFrequency = [K](float s) {
        const float u = s * 0.6f + 0.01f;
        return std::min(K * u * u * u, 1.0f);
    };
    const float left = notchFrequency(sweep);
    filterFrequency = left;
    tuneNotch(filter3, left);
    tuneNotch(filter4, type == 20 ? notchFrequency(1.0f - sweep) : left);
}

void QBMFX::processPhaser(Stereo32* buffer, int frames, float gainStep) {
    const bool padDriven = type == 21;
    const float frequencyStart = filterFrequency;
    const float frequencyStep = padDriven ? glideFilterFrequency(frames) : 0.0f;
    const float wetStep = rampStep(wet, wetTarget, frames);
    const float feedbackStep = padDriven ? rampStep(feedback, feedbackTarget, frames) : 0.0f;
    float gain = onGain;
    for (int k = 0; k < frames; ++k) {
        if (((sampleCounter + k) & kRetuneMask) == 0) {
            if (padDriven) filterFrequency = frequencyStart + frequencyStep * float(k);
            retunePhaser();
        }
        const Stereo32 in = buffer[k];
        const float left = phaserStep(filter3, filter1, phaserFeedbackL, in.left, feedback);
        const float right = phaserStep(filter4, filter2, phaserFeedbackR, in.right, feedback);
        if (padDriven) {
            const float wetGain = wet * gain;
            buffer[k] = {in.left * (1.0f - gain) + left * wetGain, in.right * (1.0f - gain) + right * wetGain};
        } else {
            const float mix = gain * wet;
            buffer[k] = {in.left * (1.0f - mix) + left * mix, in.right * (1.0f - mix) + right * mix};
            lfoPhase += lfoRate;
        }
        gain += gainStep;
        wet += wetStep;
        feedback += feedbackStep;
    }
    if (padDriven) {
        filterFrequency = frequencyStart + frequencyStep * float(frames);
        feedback = feedbackTarget;
    }
    wet = wetTarget;
    sampleCounter = (sampleCounter + frames) & kSampleCounterMask;
}

}  // namespace tonvaro
