#include "engine/render/TAVLimiter.h"

#include <algorithm>
#include <iterator>

namespace tonvaro {

TAVLimiter::TAVLimiter(QBDSP* engine) : engine(engine) {
    stage1.lookAhead = 48;
    stage1.window = 16;
    stage1.smoothing = 0.060242236f;
    stage1.release = 0.00001f;
    stage2.lookAhead = 16;
    stage2.window = 4;
    stage2.smoothing = 0.23774773f;
    stage2.release = 0.05f;
}

void TAVLimiter::resetLimiter() {
    reset(stage1);
    reset(stage2);
}

void TAVLimiter::reset(Stage& stage) {
    std::fill(std::begin(stage.lookAheadRing), std::end(stage.lookAheadRing), Stereo32{});
    stage.ringPosition = 0;
    std::fill(std::begin(stage.peakRing), std::end(stage.peakRing), 0.0f);
    stage.peakPosition = 0;
    stage.peakSum = 0.0f;
    stage.gain = 1.0f;
    stage.sampleNumber = 0;
    stage.windowQueueFront = 0;
    stage.windowQueueSize = 0;
}

void TAVLimiter::processLimiter(Stereo32* buffer, int frames) {}

}  // namespace tonvaro
