/*
 * Passes one buffer to the voice filter as both input and output, leaving it untouched when
 * `filters` reports false.
 */
#include "engine/core/QBDSP.h"
#include "engine/render/VoiceFilter.h"

namespace tonvaro {

void QBDSP::applyVoiceFilter(float* buffer, uint32_t count) {
    if (!voicefilter::filters(*this)) return;
    const auto inPlace = [buffer](uint32_t s) { return buffer[s]; };
    voicefilter::apply(*this, inPlace, buffer, count);
}

}  // namespace tonvaro
