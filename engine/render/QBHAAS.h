#pragma once

#include <cstdint>

#include "engine/core/Stereo32.h"
#include "platform/rt.h"

namespace tonvaro {

class QBDSP;

// A part's Haas delay: turns the part's mono signal into a stereo pair whose
// one side is delayed by up to 160 ms, the left for negative values and the
// right for positive ones. A new delay glides in over one block.
class QBHAAS {
public:
    // 160 ms fit up to 102.4 kHz; at higher rates the delay stops at the
    // ring's length instead of wrapping round to a shorter one.
    static constexpr int kRingLength = 16384;
    static constexpr int kRingMask = kRingLength - 1;

    explicit QBHAAS(QBDSP* engine) : engine(engine) {}

    // Stores the part's delay in milliseconds and aims the glide at it.
    TONVARO_RT void setDelay(int32_t milliseconds);
    // The stored delay in milliseconds.
    TONVARO_RT int32_t delay() const { return delayValue; }
    // Silences the ring; the write position and the delays keep their values.
    TONVARO_RT void clearState();
    // Writes `frames` stereo frames of the mono input to `out` (overwriting):
    // one side undelayed, the other read back from the ring while the delay
    // glides from the current to the target value over the block.
    TONVARO_RT void process(const float* mono, Stereo32* out, int frames);

    int32_t delayValue = 0;  // the part's `haasdelay`, milliseconds, -160 to 160
    float ring[kRingLength] = {};
    int32_t writePosition = 0;  // masked when used
    float currentDelay = 0;     // samples
    float targetDelay = 0;      // samples
    QBDSP* engine;
};

}  // namespace tonvaro
