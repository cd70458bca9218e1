#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/rt.h"

namespace tonvaro {

// Where each interval of the envelope grid ends in oversampled samples: for
// interval k, the first sample s whose grid position uint32(norm × s) lies
// past k. Every voice of a stretch walks the same intervals, so the search
// for their ends runs once per grid rather than once per voice and buffer;
// the table is rebuilt whenever the grid's scale or size changes. Ends are
// capped at 2^24 samples, far beyond any span.
template <int Points>
class EnvelopeIntervals {
public:
    static constexpr uint32_t kEndCap = 1u << 24;

    // The ends of intervals 0 .. last - 1 for a grid of this scale (norm > 0).
    TONVARO_RT const uint32_t* endsFor(float norm, uint32_t last) {
        if (!(norm == builtNorm) || last != builtLast) build(norm, last);
        return ends;
    }

private:
    TONVARO_RT void build(float norm, uint32_t last) {
        builtNorm = norm;
        builtLast = last < Points ? last : Points - 1;
        const auto position = [norm](uint32_t s) { return uint32_t(norm * float(s)); };
        uint32_t from = 0;
        for (uint32_t k = 0; k < builtLast; ++k) {
            // Positions grow with s: step back, then forward, to the first past k.
            auto next = uint32_t(std::min(float(k + 1) / norm, float(kEndCap)));
            while (next > from && position(next - 1) > k) --next;
            while (next < kEndCap && position(next) <= k) ++next;
            ends[k] = next;
            from = next;
        }
    }

    float builtNorm = 0;  // no grid: a norm of 0 is never looked up
    uint32_t builtLast = 0;
    uint32_t ends[Points] = {};
};

}  // namespace tonvaro
