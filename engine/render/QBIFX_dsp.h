#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/QBDSP.h"
#include "engine/core/one_filter_state.h"
#include "engine/render/EffectDsp.h"
#include "platform/rt.h"

// Building blocks of the insert effect's types beyond the shared effect
// ones, used by its source files. All of them run on the render thread.
namespace tonvaro::ifx {

// The fractional part, in [0, 1); a value that is not finite gives 0, so a
// phase can never turn into an index out of range.
TONVARO_RT inline float frac(float value) {
    const float f = value - std::floor(value);
    return f >= 0.0f && f < 1.0f ? f : 0.0f;
}

// A ring of 2^n floats read `offset` samples from slot `base`, wrapped by
// the mask (negative offsets included), interpolated between the two
// neighbouring slots. The whole and fractional parts are kept apart so that
// the fraction keeps its precision far into a long ring.
TONVARO_RT inline float readRing(const float* ring, int32_t mask, int32_t base, float offset) {
    const float whole = std::floor(offset);
    // Offsets are a few ring lengths at most; anything else reads slot `base`.
    const bool usable = std::abs(whole) < 1.0e9f;
    const int32_t index = base + (usable ? int32_t(whole) : 0);
    const float fraction = usable ? offset - whole : 0.0f;
    const float a = ring[index & mask];
    const float b = ring[(index + 1) & mask];
    return a + (b - a) * fraction;
}

}  // namespace tonvaro::ifx
