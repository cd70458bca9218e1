#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/pattern_parameters.h"

namespace tonvaro {

// The step grid: a page (bar) holds 16 step slots, of which a part plays its
// first `lastStep`; a pattern has 1 to 8 pages, so a part's note index
// (step + 16 × page) is 0..127.

// The pattern length in pages, held to 1..8 (stored patterns are outside input).
inline int32_t patternLengthOf(const pattern_parameters& pattern) { return std::clamp(pattern.patternLength, 1, 8); }

// The note index of the `step`-th step counted from the start of `page`,
// running on into the following pages (0 after the last) and, for a negative
// step, back into the pages before. The page is taken within the pattern,
// so a shortened pattern or a loop set beyond its end never reaches past
// the 128 steps.
inline int32_t noteIndexOf(int32_t step, uint64_t page, int32_t lastStep, int32_t patternLength) {
    lastStep = std::clamp(lastStep, 1, 16);
    const int32_t pages = std::clamp(patternLength, 1, 8);
    const int32_t pagesOn = step >= 0 ? step / lastStep : -((-step + lastStep - 1) / lastStep);
    const int32_t onPage = ((int32_t(page % uint64_t(pages)) + pagesOn % pages) % pages + pages) % pages;
    return step - pagesOn * lastStep + 16 * onPage;
}

}  // namespace tonvaro
