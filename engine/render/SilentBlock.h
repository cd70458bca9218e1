#pragma once

#include <cstddef>
#include <cstdint>

namespace tonvaro {

// Whether every sample is zero. A zero of either sign counts, and so does a
// denormal while the render flushes denormals to zero: the arithmetic that
// follows sees such a sample as zero too. No early exit, and the compares
// gathered as an integer mask, so the loop vectorises.
inline bool allZero(const float* samples, size_t count) {
    uint32_t nonZero = 0;
    for (size_t i = 0; i < count; ++i) nonZero |= samples[i] != 0.0f ? ~0u : 0u;
    return nonZero == 0;
}

}  // namespace tonvaro
