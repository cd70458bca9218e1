#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/QBDSP.h"
#include "engine/core/Stereo32.h"
#include "engine/core/one_filter_state.h"
#include "platform/rt.h"

// The building blocks the effects are made of: the LFO shapes, fractional
// ring reads and the per-block ramps (the filter step is filterStep).
namespace tonvaro::effect_dsp {

// Two steps with the same input: the usable range of the tuning doubles.
TONVARO_RT inline void doubleFilterStep(one_filter_state& f, float x) {
    filterStep(f, x);
    filterStep(f, x);
}

// Coefficients by the tuning rule for a frequency g and a damping q that is
// already limited.
TONVARO_RT inline void setTuning(one_filter_state& f, float g, float q) {
    f.D = q;
    f.F = g * (1.85f - 0.85f * q * g);
}

// A triangle from -1 to 1 over a phase of 0 to 1, 0 at phase 0.
TONVARO_RT inline float triangle(float phase) { return 2.0f * std::fabs(1.0f - std::fabs(2.0f * phase - 0.5f)) - 1.0f; }

// The engine's sine table read with interpolation at a phase in cycles; any
// phase wraps into the table (one that is not a usable number reads 0).
TONVARO_RT inline float sineAt(float phase) {
    constexpr int32_t kMask = 1023;
    const float position = phase * 1024.0f;
    const float base = std::floor(position);
    if (!(std::fabs(base) < 1e9f)) return 0.0f;
    const auto i = int32_t(base);
    const float a = QBDSP::wavesin[i & kMask];
    const float b = QBDSP::wavesin[(i + 1) & kMask];
    return a + (b - a) * (position - base);
}

// The fraction of a phase, 0 to 1.
TONVARO_RT inline float wrapPhase(float phase) { return phase - std::floor(phase); }

// The entry index and fraction of a ring position; `mask` is the ring's
// length minus one (a power of two), so any position lands inside the ring,
// and one that is not a usable number reads entry 0.
struct RingPosition {
    int32_t index;
    float fraction;
};
TONVARO_RT inline RingPosition ringPosition(int32_t mask, double position) {
    const double base = std::floor(position);
    if (!(std::fabs(base) < 1e15)) return {0, 0.0f};
    return {int32_t(int64_t(base) & mask), float(position - base)};
}

// A ring read between two neighbouring entries.
TONVARO_RT inline float readFractional(const float* ring, int32_t mask, double position) {
    const RingPosition at = ringPosition(mask, position);
    const float a = ring[at.index], b = ring[(at.index + 1) & mask];
    return a + (b - a) * at.fraction;
}

TONVARO_RT inline Stereo32 readFractional(const Stereo32* ring, int32_t mask, double position) {
    const RingPosition at = ringPosition(mask, position);
    const Stereo32 a = ring[at.index], b = ring[(at.index + 1) & mask];
    return {a.left + (b.left - a.left) * at.fraction, a.right + (b.right - a.right) * at.fraction};
}

// Per-frame step that brings a value to its target over one block.
TONVARO_RT inline float rampStep(float current, float target, int frames) { return (target - current) / float(frames); }

// The glide rule: the move allowed in one block toward a target that would
// click if reached at once, a fraction `rate` of the distance per 384 frames
// and never less than a minimum step.
TONVARO_RT inline float glideMove(float current, float target, float rate, int frames) {
    const float distance = target - current;
    const float limit = float(frames) / 384.0f * std::max(std::fabs(rate * distance), 0.005f);
    return std::clamp(distance, -limit, limit);
}

// An input sample that would poison an effect's lines for good (not a
// number, infinite or absurdly loud) becomes silence.
TONVARO_RT inline float finiteInput(float x) { return std::fabs(x) <= 100000.0f ? x : 0.0f; }

}  // namespace tonvaro::effect_dsp
