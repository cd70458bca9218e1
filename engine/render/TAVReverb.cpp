#include "engine/render/TAVReverb.h"

#include <algorithm>
#include <iterator>

namespace tonvaro {

namespace {

struct TableRate {
    int32_t rate;
    int32_t predelay;  // about 20.9 ms at that rate
};

// Rates up to 44100 use the 44100 table, up to 66000 the 48000 one, below
// 95000 the 88200 one and anything else the 96000 one.
TableRate snapRate(float rate) {
    if (rate <= 44100.0f) return {44100, 922};
    if (rate <= 66000.0f) return {48000, 1003};
    if (rate < 95000.0f) return {88200, 1844};
    return {96000, 2006};
}

}  // namespace

TAVReverb::TAVReverb() { setSampleRate(48000.0f); }

// Compares the snapped rate, not the argument: a rate between the table
// rates maps to the same tables every time, so repeating it must not clear.
void TAVReverb::setSampleRate(float rate) {
    TableRate table = snapRate(rate);
    if (table.rate == sampleRate) return;
    sampleRate = table.rate;
    predelay = table.predelay;
    inputDiffusion1 = 0.78f;
    inputDiffusion2 = 0.625f;
    decayDiffusion1 = 0.7f;
    damping = 0.4f;
    decayDiffusion2 = 0.54f;
    resetState();
}

void TAVReverb::resetState() {
    for (auto& line : lines) std::fill(std::begin(line), std::end(line), 0.0f);
    bandwidthState = bandwidthStatePrevious = 0.0f;
    leftDampingState = leftDampingStatePrevious = 0.0f;
    rightDampingState = rightDampingStatePrevious = 0.0f;
}

}  // namespace tonvaro
