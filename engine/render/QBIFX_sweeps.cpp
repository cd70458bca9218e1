#include <algorithm>
#include <cmath>

#include "engine/render/QBIFX.h"
#include "engine/render/QBIFX_dsp.h"

namespace tonvaro {

// The sweeping insert types: the chorus and the flangers on the short ring
// (the first 1024 samples of the delay ring, index masked) and the phasers,
// which sweep a notch instead (types 22 to 28).

using ifx::readRing;

namespace {

// Read offsets from the write slot: one ring length back, less the tap's
// delay, so that the masked read lands in the past.
constexpr float kShortRingSpan = float(QBIFX::kShortRingLength);

}  // namespace

// Two taps swing in opposite directions around a quarter and a half of the
// ring, each softened by its low-pass, mixed onto the dry signal.
void QBIFX::processChorus(float* samples, int count) {
    const bool perSample = editFollowsEverySample();
    for (int j = 0; j < count; ++j) {
        if (perSample) applyEdit(editAt(2.0f * float(j)));
        const int32_t w = shortWrite & kShortRingMask;
        const float x = samples[j];
        delayRing[w] = x;
        const float swing = modDepth * effect_dsp::triangle(modPhase);
        modPhase = ifx::frac(modPhase + modRate);
        filterStep(filter2, readRing(delayRing, kShortRingMask, w, 256.0f - swing));
        filterStep(filter1, readRing(delayRing, kShortRingMask, w, 512.0f + swing));
        samples[j] = x + wetLevel * (filter2.LP + filter1.LP);
        shortWrite = uint16_t(w + 1);
    }
}

// A tap swept by a sine around 90 samples (at 48 kHz) back, high-passed by
// the engine's flanger filter and fed back through a low-pass.
void QBIFX::processFlangerLfo(float* samples, int count) {
    const float Ki = engine->k1_SAMPLERATE_COEFF;
    const bool perSample = editFollowsEverySample();
    for (int j = 0; j < count; ++j) {
        if (perSample) applyEdit(editAt(2.0f * float(j)));
        const int32_t w = shortWrite & kShortRingMask;
        const float x = samples[j];
        delayRing[w] = x;
        const float sweep = effect_dsp::sineAt(modPhase);
        modPhase = ifx::frac(modPhase + modRate);
        filterStep(filter1, readRing(delayRing, kShortRingMask, w, kShortRingSpan - 90.0f * Ki + modDepth * sweep));
        const float high = filter1.HP;
        samples[j] = x + wetLevel * high;
        filterStep(filter2, high);
        delayRing[w] = x + feedbackLevel * filter2.LP;
        shortWrite = uint16_t(w + 1);
    }
}

// The manual flangers: the edit places the tap (delayPosition, -1..1) and
// the tap glides there by at most 0.0005 per sample. "Flanger Manual +"
// adds its low-passed echo; "Flanger Manual −" crossfades to it and
// subtracts its band-limited feedback.
void QBIFX::processFlangerManual(float* samples, int count) {
    const float Ki = engine->k1_SAMPLERATE_COEFF;
    const bool plus = effectType == 24;
    // "+" follows the edit every 128 samples, "−" by the usual rule.
    const bool perSample = !plus && editFollowsEverySample();
    float step = glideStep(count, 0.0005f);
    for (int j = 0; j < count; ++j) {
        if (plus ? (sampleCounter & 127) == 0 : perSample) applyEdit(editAt(2.0f * float(j)));
        if (plus) ++sampleCounter;
        const int32_t w = shortWrite & kShortRingMask;
        const float x = samples[j];
        delayRing[w] = x;
        const float echo =
            readRing(delayRing, kShortRingMask, w, kShortRingSpan - 100.0f * Ki + delayPosition * modDepth);
        if (plus) {
            samples[j] = x + 0.8f * wetLevel * echo;
            filterStep(filter2, echo);
            delayRing[w] = x + feedbackLevel * filter2.LP;
        } else {
            samples[j] = (1.0f - wetLevel) * x + wetLevel * echo;
            filterStep(filter1, echo);
            filterStep(filter2, filter1.HP);
            delayRing[w] = x - feedbackLevel * filter2.LP;
        }
        glide(step);
        shortWrite = uint16_t(w + 1);
    }
}

// A notch swept by a triangle LFO ("Phaser 1", "Phaser 2") or placed by the
// edit ("Phaser Manual"), with the notch output fed back, then high-passed.
void QBIFX::processPhaser(float* samples, int count) {
    const bool sweeping = effectType != 28;
    bool perSample = false;
    if (sweeping && editMoving != 0) {
        applyEdit(editAt(2.0f * float(count - 1)));  // one edit per block: where the ramp ends
    } else if (sweeping) {
        applyRestingEdit();
    } else {
        perSample = editFollowsEverySample();
    }
    const float K = engine->kSAMPLERATE_COEFF;
    const float dampingCeiling = effectType == 27 ? 2.0f : 0.80999994f;
    for (int j = 0; j < count; ++j) {
        if (perSample) applyEdit(editAt(2.0f * float(j)));
        if ((sampleCounter & 63) == 0) {
            const float f = 0.4f + (sweeping ? modDepth * effect_dsp::triangle(lfoPhase) : lfoPhase);
            tuneFilter(filter1, std::min(K * f * f * f, 1.0f), dampingCeiling);
        }
        ++sampleCounter;
        if (sweeping) lfoPhase = ifx::frac(lfoPhase + modRate);
        const float x = samples[j];
        const float notch = x + feedbackLevel * lastNotch - filter1.D * filter1.BP;
        filter1.HP = notch - filter1.LP;
        filter1.BP += filter1.F * filter1.HP;
        filter1.LP += filter1.F * filter1.BP;
        lastNotch = notch;
        filterStep(filter2, notch);
        const float high = filter2.HP;
        samples[j] = effectType == 27 ? high : 0.7f * (x + wetLevel * high);
    }
}

}  // namespace tonvaro
