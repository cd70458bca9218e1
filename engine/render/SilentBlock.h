#pragma once

#include <cstddef>

namespace tonvaro {

// Whether every sample is zero. A zero of either sign counts, and so does a
// denormal while the render flushes denormals to zero: the arithmetic that
// follows sees such a sample as zero too. No early exit, so the loop
// vectorises.
inline bool allZero(const float* samples, size_t count) {
    bool zero = true;
    for (size_t i = 0; i < count; ++i) zero &= samples[i] == 0.0f;
    return zero;
}

}  // namespace tonvaro
