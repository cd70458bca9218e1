#pragma once

#include <cstdint>

namespace tonvaro {

// One oscillator of a part as derived from its type and edit values.
struct one_osc_setup {
    uint32_t type = 0;  // wave kind
    float pitch = 0, tune = 0, gain = 0;
    float SSMix = 0, SSDetune = 0;  // super-saw mix and detune
    float superFreq[7] = {};
    float superMix[7] = {};
};

}  // namespace tonvaro
