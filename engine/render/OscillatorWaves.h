#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/QBDSP.h"

// Waveform reads and phase bookkeeping shared by the oscillators and the
// oscillator combinations. Phases are 26-bit fixed point (one period =
// 2^26); the tables hold one period in 1024 points, read with linear
// interpolation (bits 16-25 index the table, bits 0-15 are the fraction).
namespace tonvaro::wave {

// Oscillator kinds (`one_osc_setup::type`).
enum Kind : uint32_t {
    kNone = 0,
    kSaw = 1,
    kSquare = 2,
    kSine = 3,
    kTriangle = 4,
    kSuperSaw = 5,
    kColouredNoise = 6,
    kLofiNoise = 7,
    kChipNoise = 8,
    kResonantNoise = 9,
};

inline constexpr uint32_t kPeriod = 1u << 26;
inline constexpr uint32_t kPhaseMask = kPeriod - 1;
inline constexpr uint32_t kHalfPeriod = kPeriod / 2;
inline constexpr uint32_t kSpeedRefreshMask = 63;  // speeds are recomputed every 64 samples
inline constexpr float kRandomScale = 1.0f / 1073741824.0f;  // 2^-30: a 31-bit value to 0..2

// One period of a 1024-point table at a phase; bits above the period are ignored.
TONVARO_RT inline float lerpTable(const float* table, uint32_t phase) {
    const uint32_t i = (phase >> 16) & 1023;
    const float fraction = float(phase & 0xFFFF) * (1.0f / 65536.0f);
    const float a = table[i];
    return a + (table[(i + 1) & 1023] - a) * fraction;
}

// Wave `index` (0-63) of the band-limited saw table.
TONVARO_RT inline const float* sawWave(int32_t index) { return QBDSP::wavetable + 1024 * index; }

// The table holds a falling ramp; the oscillators play it negated.
TONVARO_RT inline float saw(const float* wave, uint32_t phase) { return -lerpTable(wave, phase); }

// Two saws, the second `secondSaw` later: a pulse whose width follows the offset.
TONVARO_RT inline float square(const float* wave, uint32_t phase, uint32_t secondSaw) {
    return -lerpTable(wave, phase) + lerpTable(wave, phase + secondSaw);
}

TONVARO_RT inline float sine(uint32_t phase) { return 1.26f * lerpTable(QBDSP::wavesin, phase); }

// The band-limited square the triangle integrates: the difference of the saw
// half a period apart, interpolated between neighbouring table points.
TONVARO_RT inline float triangleSlope(const float* wave, uint32_t phase) {
    const uint32_t i = (phase >> 16) & 1023;
    const float fraction = float(phase & 0xFFFF) * (1.0f / 65536.0f);
    const float d0 = wave[(i + 256) & 1023] - wave[(i - 256) & 1023];
    const float d1 = wave[(i + 257) & 1023] - wave[(i - 255) & 1023];
    return d0 + (d1 - d0) * fraction;
}

// A leaky integrator of the square; scaling by the speed keeps the level
// independent of pitch.
TONVARO_RT inline float integrateTriangle(one_osc_state& osc, float slope) {
    constexpr float kScale = 4.18f / 67108864.0f;  // 4.18 × 2^-16 × 2^-10
    osc.integrator = 0.995f * osc.integrator + slope * float(osc.speed) * kScale;
    return osc.integrator;
}

// The phase step per oversampled sample for a tone in semitones (33 = 55 Hz):
// kFRQ × 2^((tone - 33) / 12). Beyond one period per sample the phase would
// skip whole periods and its wrap flag would lie, so the step stops there.
TONVARO_RT inline uint32_t phaseSpeed(float frq, float tone) {
    const float speed = frq * std::exp2((tone - 33.0f) * (1.0f / 12.0f));
    if (!(speed > 0)) return 0;
    return speed < float(kPhaseMask) ? uint32_t(speed) : kPhaseMask;
}

// The saw-table wave for a tone: wave w serves tones 2w to 2w + 2.
TONVARO_RT inline int32_t waveIndexFor(float tone) {
    const float index = tone * (1.0f / 128.0f) * 64.0f;
    if (!(index > 0)) return 0;
    return index < 63.0f ? int32_t(index) : 63;
}

// The current oscillator's tone at oversampled sample s, with the voice's
// microtuning.
TONVARO_RT inline float oscillatorTone(const QBDSP& e, uint32_t s) {
    return e.currentVoice->microtune + e.envelopeAt(e.pitchEnv[e.currentOscIdx], s);
}

// Before each sample of a tonal oscillator: the speed every 64 samples of its
// free-running counter, and a new band-limited wave after a wrap (so waves
// change only at period boundaries).
TONVARO_RT inline void beginSample(const QBDSP& e, one_osc_state& osc, uint32_t s) {
    if ((osc.skip & kSpeedRefreshMask) == 0) osc.speed = phaseSpeed(e.kFRQ, oscillatorTone(e, s));
    if (osc.periodCompleted) osc.wavetable = waveIndexFor(oscillatorTone(e, s));
    ++osc.skip;
}

// After each sample: the phase moves on and notes whether it wrapped.
TONVARO_RT inline void advancePhase(one_osc_state& osc) {
    const uint32_t next = osc.pos + osc.speed;
    osc.periodCompleted = (next & kPeriod) != 0;
    osc.pos = next & kPhaseMask;
}

// A value held to 0..1; not-a-number counts as 0.
TONVARO_RT inline float unitClamp(float x) {
    if (!(x > 0)) return 0;
    return x < 1 ? x : 1;
}

// The first oversampled sample the current voice renders in this stretch.
TONVARO_RT inline uint32_t firstSample(const QBDSP& e) {
    return e.currentVoice->sampleStartOffset > 0 ? uint32_t(e.currentVoice->sampleStartOffset) : 0;
}

}  // namespace tonvaro::wave
