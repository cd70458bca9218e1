#include <algorithm>
#include <cmath>

#include "engine/render/QBIFX.h"
#include "engine/render/QBIFX_dsp.h"

namespace tonvaro {

// The insert types on the long delay ring (14 to 20) and the pitch shifter,
// which uses the ring's first 1024 samples. Every index into a ring is
// masked, so no length, offset or tempo can reach outside it.

using ifx::readRing;

float QBIFX::glideStep(int count, float limit) const {
    if (delayTarget == delayPosition) return 0.0f;
    return std::clamp((delayTarget - delayPosition) / float(count), -limit, limit);
}

void QBIFX::glide(float& step) {
    if (step == 0.0f) return;
    delayPosition += step;
    if ((step > 0.0f && delayPosition >= delayTarget) || (step < 0.0f && delayPosition <= delayTarget)) {
        delayPosition = delayTarget;
        step = 0.0f;
    }
}

// Types 14 to 19: a delay of delayLength samples back from the write slot,
// its echoes fed back through the low-pass and subtracted. A moving edit is
// looked up after each sample.
void QBIFX::processTempoDelay(float* samples, int count) {
    const bool perSample = editMoving != 0;
    if (!perSample) applyRestingEdit();
    for (int j = 0; j < count; ++j) {
        const int32_t w = delayWrite & kDelayRingMask;
        const float x = samples[j];
        delayRing[w] = x;
        const float echo = delayRing[(w + delayLength) & kDelayRingMask];
        samples[j] = x + wetLevel * echo;
        filterStep(filter1, echo);
        delayRing[w] = x - feedbackLevel * filter1.LP;
        delayWrite = w + 1;
        if (perSample) applyEdit(editAt(2.0f * float(j)));
    }
}

// A delay whose time the edit sets; a new time glides in by at most half a
// sample per sample, so turning the edit bends the pitch instead of clicking.
void QBIFX::processFreeDelay(float* samples, int count) {
    float step = glideStep(count, 0.5f);
    for (int j = 0; j < count; ++j) {
        if ((sampleCounter & 127) == 0) applyEdit(editAt(2.0f * float(j)));
        ++sampleCounter;
        const int32_t w = delayWrite & kDelayRingMask;
        const float x = samples[j];
        delayRing[w] = x;
        const float echo = readRing(delayRing, kDelayRingMask, w, delayPosition);
        samples[j] = x + wetLevel * echo;
        filterStep(filter1, echo);
        delayRing[w] = x + feedbackLevel * filter1.LP;
        glide(step);
        delayWrite = w + 1;
    }
}

// Two taps sweep through the short ring half a window apart, each faded in
// and out by a raised sine, replacing the dry signal. delayPosition is the
// window phase.
void QBIFX::processPitchShifter(float* samples, int count) {
    applyEdit(editPoints[0]);
    const float fadeSlope = modRate < 0.0f ? 2.0f : 3.0f;
    auto fade = [fadeSlope](float phase) {
        return std::clamp(fadeSlope * (effect_dsp::sineAt(phase - 0.05f) + 0.309f), 0.0f, 1.0f);
    };
    for (int j = 0; j < count; ++j) {
        const int32_t w = shortWrite & kShortRingMask;
        delayRing[w] = samples[j];
        delayPosition = ifx::frac(delayPosition + modRate);
        const float phaseA = delayPosition;
        const float phaseB = ifx::frac(phaseA + 0.5f);
        const float tapA = readRing(delayRing, kShortRingMask, w, 266.0f + 1.667f * 256.0f * phaseA);
        const float tapB = readRing(delayRing, kShortRingMask, w, 266.0f + 1.667f * 256.0f * phaseB);
        samples[j] = fade(phaseA) * tapA + fade(phaseB) * tapB;
        shortWrite = uint16_t(w + 1);
    }
}

}  // namespace tonvaro
