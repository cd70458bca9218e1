#include <algorithm>
#include <cmath>

#include "engine/core/PartSetup.h"
#include "engine/core/QBDSP.h"
#include "engine/render/OscillatorWaves.h"
#include "engine/render/QBMOD.h"
#include "engine/render/SuperSawOscillator.h"

namespace tonvaro {

// The oscillators of the synthesizer part types: the ten kinds, the
// phase-offset variant behind the pulse width of "SAW", "PULSE" and "TRI",
// the part's pulse-width envelope, and the plain two-oscillator mix.

namespace {

using namespace wave;

constexpr float kPulseWidthGlideRate = 0.3f;
constexpr float kNoiseColourScale = 2.0f * kRandomScale;  // white noise in -2..2

// The largest phase offset of the pulse-width control per part type:
// half a period for "SAW", 0.96 and 0.45 of one for "PULSE" and "TRI".
float pulseWidthScale(int32_t type) {
    switch (type) {
        case 0: return 33554432.0f;
        case 1: return 64424508.0f;
        default: return 30198988.0f;
    }
}

void silence(float* buffer, uint32_t from, uint32_t count) {
    if (from < count) std::fill(buffer + from, buffer + count, 0.0f);
}

// A tonal oscillator: `read` gives the sample at the current phase.
template <typename Read>
void renderTonal(const QBDSP& e, one_osc_state& osc, float* buffer, uint32_t from, uint32_t count, Read read) {
    for (uint32_t s = from; s < count; ++s) {
        beginSample(e, osc, s);
        buffer[s] = read(sawWave(osc.wavetable), s);
        advancePhase(osc);
    }
}

void renderSuperSaw(QBDSP& e, one_osc_state& osc, const one_osc_setup& setup, float* buffer, uint32_t from,
                    uint32_t count) {
    SuperSaw saw(e, osc, setup);
    for (uint32_t s = from; s < count; ++s) buffer[s] = saw(s);
    saw.finish();
}

// The oscillator edit (with the modulator's value) held to 0..1.
float oscEditAt(const one_part_param& part, uint32_t s) {
    return unitClamp(part.partEdit1 + part.modulator->getOscEditAtSample(int32_t(s)));
}

// White noise through the part's colour low-pass, then its high-pass; the
// edit sets both every 64 samples.
void renderColouredNoise(QBDSP& e, one_osc_state& osc, float* buffer, uint32_t from, uint32_t count) {
    one_part_param& part = *e.currentPart;
    one_filter_state& low = e.currentVoice->noiseLP;
    one_filter_state& high = e.currentVoice->noiseHP;
    for (uint32_t s = from; s < count; ++s) {
        if ((osc.skip & kSpeedRefreshMask) == 0) setNoiseFilter(part, oscEditAt(part, s));
        ++osc.skip;
        const float white = float(e.random.random31()) * kNoiseColourScale - 2.0f;
        low.HP = white - part.noiseLP_D * low.BP - low.LP;
        low.BP += part.noiseLP_F * low.HP;
        low.LP += part.noiseLP_F * low.BP;
        high.HP = low.LP - part.noiseHP_D * high.BP - high.LP;
        high.BP += part.noiseHP_F * high.HP;
        high.LP += part.noiseHP_F * high.BP;
        buffer[s] = high.HP;
    }
}

// Sample-and-hold noise: each value is held for 2 samples plus up to 320
// scaled by the note (lower notes hold longer). Lo-fi noise holds white
// noise, longer as the edit rises; chip noise holds the low bits of a 9-bit
// shift register, longer as the edit falls.
void renderHeldNoise(QBDSP& e, bool chip, float* buffer, uint32_t from, uint32_t count) {
    one_voice& voice = *e.currentVoice;
    const one_part_param& part = *e.currentPart;
    const float noteScale = std::exp2(float((voice.note & 127) - 64) / 12.0f);
    for (uint32_t s = from; s < count; ++s) {
        const int32_t before = voice.noiseDecimate--;
        if (before < 1) {
            float x = oscEditAt(part, s);
            if (chip) x = 1.0f - x;
            voice.noiseDecimate += int32_t(320.0f * x * x * x / noteScale) + 2;
            voice.noiseHold = chip ? float(voice.noiseCounter & 3) - 1.5f
                                   : float(e.random.random31()) * kRandomScale - 1.0f;
        }
        buffer[s] = voice.noiseHold;
        if (chip) {
            const int32_t r = voice.noiseCounter;
            voice.noiseCounter = (r >> 1) | (((r ^ (r >> 1)) & 1) << 8);
        }
    }
}

// White noise through a band-pass at the note's pitch (tuned at voice start)
// whose damping follows its own output: the resonance limits itself.
void renderResonantNoise(QBDSP& e, float* buffer, uint32_t from, uint32_t count) {
    one_filter_state& f = e.currentVoice->noiseLP;
    const float f0 = f.F, d0 = f.D;
    for (uint32_t s = from; s < count; ++s) {
        const float follower = f.D1;
        f.D1 = 0.989f * f.D1 + 0.000054999997f * f.BP * f.BP;
        const float d = std::min(follower + d0 - follower * d0, 2.0f - f0);
        const float frequency = f0 * (1.85f - 0.85f * d * f0);
        const float white = float(e.random.random31()) * kRandomScale - 1.0f;
        f.HP = white - d * f.BP - f.LP;
        f.BP += frequency * f.HP;
        f.LP += frequency * f.BP;
        buffer[s] = f.BP;
    }
}

}  // namespace

void QBDSP::renderOscillator(float* buffer, uint32_t count) {
    const uint32_t from = firstSample(*this);
    one_osc_state& osc = *currentOsc;
    switch (currentOscSetup->type) {
        case kSaw:
            renderTonal(*this, osc, buffer, from, count, [&](const float* w, uint32_t) { return saw(w, osc.pos); });
            break;
        case kSquare:
            renderTonal(*this, osc, buffer, from, count,
                        [&](const float* w, uint32_t) { return square(w, osc.pos, kHalfPeriod); });
            break;
        case kSine:
            renderTonal(*this, osc, buffer, from, count, [&](const float*, uint32_t) { return sine(osc.pos); });
            break;
        case kTriangle:
            renderTonal(*this, osc, buffer, from, count,
                        [&](const float* w, uint32_t) { return integrateTriangle(osc, triangleSlope(w, osc.pos)); });
            break;
        case kSuperSaw: renderSuperSaw(*this, osc, *currentOscSetup, buffer, from, count); break;
        case kColouredNoise: renderColouredNoise(*this, osc, buffer, from, count); break;
        case kLofiNoise: renderHeldNoise(*this, false, buffer, from, count); break;
        case kChipNoise: renderHeldNoise(*this, true, buffer, from, count); break;
        case kResonantNoise: renderResonantNoise(*this, buffer, from, count); break;
        default: silence(buffer, from, count); break;
    }
}

void QBDSP::renderOscillatorWithPhaseOffset(float* buffer, uint32_t count) {
    const uint32_t from = firstSample(*this);
    one_osc_state& osc = *currentOsc;
    const int32_t* offsets = pwmEnvHiRes[currentVoice->part & 15];
    switch (currentOscSetup->type) {
        case kSaw:
            renderTonal(*this, osc, buffer, from, count,
                        [&](const float* w, uint32_t s) { return saw(w, osc.pos + uint32_t(offsets[s])); });
            break;
        case kSquare:
            // The second saw sits 0.5 + offset / 2^27 of a period later.
            renderTonal(*this, osc, buffer, from, count, [&](const float* w, uint32_t s) {
                return square(w, osc.pos, (uint32_t(offsets[s]) >> 1) + kHalfPeriod);
            });
            break;
        case kTriangle:
            renderTonal(*this, osc, buffer, from, count, [&](const float* w, uint32_t s) {
                return integrateTriangle(osc, triangleSlope(w, osc.pos + uint32_t(offsets[s])));
            });
            break;
        default: silence(buffer, from, count); break;
    }
}

void QBDSP::renderPwmEnvelope(int part, uint32_t count) {
    if (pwmEnvRendered[part]) return;
    one_part_param& record = *currentPart;
    float* points = pwmEnv[part];
    renderEditPoints(points, record.pw_current, record.PW, kPulseWidthGlideRate);
    const float scale = pulseWidthScale(record.partType);
    for (uint32_t p = 0; p <= iEU; ++p) points[p] = unitClamp(points[p]) * scale;
    int32_t* offsets = pwmEnvHiRes[part];
    forEachEnvelopeSample(points, 0, count, [offsets](uint32_t s, float offset) { offsets[s] = int32_t(offset); });
    pwmEnvRendered[part] = true;
}

void QBDSP::mixOscillators(uint32_t count) {
    const float g1 = currentOscSetup1->gain, g2 = currentOscSetup2->gain;
    for (uint32_t s = firstSample(*this); s < count; ++s) voicemix[s] = osc1buf[s] * g1 + g2 * osc2buf[s];
}

}  // namespace tonvaro
