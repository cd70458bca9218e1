#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tonvaro {

class QBDSP;

// The display name of a chord whose root is voice 0: the root's note name, a
// blank, the chord's quality and extensions ("m", "maj7", "7", "dim", "aug",
// "-5", "+5", "6", "-9", "9", "+9", "11", "+11", "13") and one closing blank;
// negative voices are empty. Empty when voice 0 is empty (no root).
std::string chordName(const std::array<int32_t, 4>& voices);

// The name of the pad's chord (chordForPad) for the pad's key label.
std::string nameChordForPad(const QBDSP& engine, int pad);

}  // namespace tonvaro
