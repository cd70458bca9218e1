#pragma once

#include <array>
#include <cstdint>

namespace tonvaro {

class QBDSP;

// The up to four notes of a pad's chord (pad 0..15) for the engine's current
// part, in the pattern's key, scale and chord set; -1 for an empty voice and
// for every voice of a pad outside 0..15. In the tablet layout the lower pad
// row (8..15) plays entries 0..7 of the set and the upper row entries 8..15;
// a phone's pads play the entry of their own index.
std::array<int32_t, 4> chordForPad(const QBDSP& engine, int pad, bool tabletLayout = true);

// The note a pad (0..15) plays in keyboard mode for the current part: the
// chord table's keyboard row (row 0 with the rows exchanged in the tablet
// layout, row 1 on a phone) over the keyboard's base. On a phone the scales
// 18 to 21, which span two octaves, take the second note of the row's entry
// an octave lower. Not held to 0..127: callers leave out notes outside it.
int32_t noteForPad(const QBDSP& engine, int pad, bool tabletLayout = true);

}  // namespace tonvaro
