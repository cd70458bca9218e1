#pragma once

#include <cstdint>

namespace tonvaro {

class QBDSP;

// The scale keyboard laid across the touch pad's X axis: the note that X
// (0..1, left to right) selects for the engine's current part, in the
// pattern's key and scale (or the part's microtonal scale) over the "Scale
// octave range" octaves, the top note included. Always a MIDI note 0..127.
int32_t noteForTouchPosition(const QBDSP& engine, double x);

}  // namespace tonvaro
