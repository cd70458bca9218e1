#pragma once

#include <array>
#include <cstdint>

namespace tonvaro {

class QBDSP;

// The up to four notes of a pad's chord (pad 0..15) for the engine's current
// part, in the pattern's key, scale and chord set; -1 for an empty voice and
// for every voice of a pad outside 0..15. The lower pad row (8..15) plays
// entries 0..7 of the set, the upper row entries 8..15.
std::array<int32_t, 4> chordForPad(const QBDSP& engine, int pad);

}  // namespace tonvaro
