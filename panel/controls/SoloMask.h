#pragma once

#include <cstdint>

namespace tonvaro {

// The engine's solo mask after a part's SOLO button is pressed: a lit button
// goes out (only its part with SHIFT or during a slide, else every solo);
// an unlit one solos its part alone, or adds it with SHIFT or during a slide.
inline uint32_t soloMaskAfterPress(uint32_t mask, int32_t part, bool wasOn, bool additive) {
    const uint32_t bit = 1u << part;
    if (wasOn) return additive ? (mask & ~bit) : 0u;
    return additive ? (mask | bit) : bit;
}

}  // namespace tonvaro
