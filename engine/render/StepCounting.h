#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/QBDSP.h"
#include "engine/render/StepGrid.h"

namespace tonvaro::stepcounting {

// Arithmetic shared by the clock and the sequencer stages on step and page
// counters.

// Truncation toward zero into int64, held to its range (beat positions come
// from the host and may be anything).
inline int64_t truncated(double x) {
    constexpr double kLimit = 9.0e18;
    if (!(x > -kLimit)) return x < 0 ? -int64_t(kLimit) : 0;
    if (x > kLimit) return int64_t(kLimit);
    return int64_t(x);
}

inline int64_t barsOf(const QBDSP& e) { return patternLengthOf(e.patternParams); }
inline int64_t stepsPerPageOf(const one_part_param& part) { return std::clamp(part.lastStep, 1, 16); }

// A page number brought into the pattern's bars, so that a shortened pattern
// or a loop set beyond it never indexes past the part's 128 steps.
inline uint64_t pageWithin(int64_t page, int64_t bars) {
    page %= bars;
    return uint64_t(page < 0 ? page + bars : page);
}

// The fraction with its sign, as the step counters keep it.
inline double signedFraction(double x) { return x - std::trunc(x); }

}  // namespace tonvaro::stepcounting
