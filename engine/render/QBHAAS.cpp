#include "engine/render/QBHAAS.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/QBDSP.h"

namespace tonvaro {

namespace {

// The delay read from the ring: the glide's value truncated toward zero, as
// a length (the sign only says which side is delayed), kept inside the ring.
int32_t ringDelay(float samples) {
    const float length = std::min(std::abs(samples), float(QBHAAS::kRingMask));
    return length >= 0.0f ? int32_t(length) : 0;  // not a number: no delay
}

}  // namespace

void QBHAAS::setDelay(int32_t milliseconds) {
    delayValue = milliseconds;
    targetDelay = engine->kSAMPLERATE / 1000.0f * float(milliseconds);
}

void QBHAAS::clearState() { std::fill(std::begin(ring), std::end(ring), 0.0f); }

// The delay's sign picks the delayed side at once; its length glides. A glide
// from one side to the other passes through no delay rather than reading the
// ring ahead of the write position, which holds audio from long ago.
void QBHAAS::process(const float* mono, Stereo32* out, int frames) {
    if (frames <= 0) return;
    const float step = targetDelay != currentDelay ? (targetDelay - currentDelay) / float(frames) : 0.0f;
    const bool leftDelayed = delayValue < 0;
    int32_t w = writePosition & kRingMask;
    for (int i = 0; i < frames; ++i) {
        const float x = mono[i];
        ring[w] = x;
        const float delayed = ring[(w - ringDelay(currentDelay)) & kRingMask];
        out[i] = leftDelayed ? Stereo32{delayed, x} : Stereo32{x, delayed};
        currentDelay += step;
        w = (w + 1) & kRingMask;
    }
    writePosition = w;
    currentDelay = targetDelay;
}

}  // namespace tonvaro
