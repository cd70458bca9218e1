#include "engine/render/QBHAAS.h"

#include <algorithm>
#include <iterator>

#include "engine/core/QBDSP.h"

namespace tonvaro {

void QBHAAS::setDelay(int32_t milliseconds) {
    delayValue = milliseconds;
    targetDelay = engine->kSAMPLERATE / 1000.0f * float(milliseconds);
}

void QBHAAS::clearState() { std::fill(std::begin(ring), std::end(ring), 0.0f); }

void QBHAAS::process(const float* mono, Stereo32* out, int frames) {
    for (int i = 0; i < frames; ++i) out[i] = Stereo32{mono[i], mono[i]};
}

}  // namespace tonvaro
