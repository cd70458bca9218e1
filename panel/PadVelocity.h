#pragma once

#include <cstdint>

namespace tonvaro {

class QBDSP;

// The velocity (0..127) a pad touch at (x, y) inside the pad (0..1 each, y
// = 0 at the bottom edge) plays `part` with, by the part's Pad Velocity
// setting: 1 louder the higher the touch, 2 louder towards the centre (full
// within 0.1 of it, 0 in a corner), else the part's own velocity.
int32_t padVelocity(const QBDSP& engine, int32_t part, double x, double y);

}  // namespace tonvaro
