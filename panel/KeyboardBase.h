#pragma once

#include <cstdint>

namespace tonvaro {

class QBDSP;

// Where the pads' and the touch pad's keyboards start for the engine's
// current part: the pattern key's C3 octave shifted by the Octave setting,
// or the part's microtonal root; and how far one period (octave) reaches.
struct KeyboardBase {
    int32_t base;
    int32_t octaveStep;
};

KeyboardBase keyboardBase(const QBDSP& engine);

}  // namespace tonvaro
