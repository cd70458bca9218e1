#include "engine/core/QBDSP.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

// The render span as it stands before the voice and sequencer stages exist:
// it takes the queued messages, marks the render cycle and writes silence.
void QBDSP::process(uint32_t frames, uint32_t bufferOffset, int64_t sampleTime) {
    audioPlaying = true;
    timeOfLastRender = hosttime::absoluteTime();
    currentSampleTime = sampleTime;
    dequeueMessages();
    syncro = !syncro;

    uint32_t end = bufferOffset + frames;
    if (end > kMaxFramesPerSpan) end = kMaxFramesPerSpan;
    for (auto& bus : outputBus) {
        for (uint32_t f = bufferOffset; f < end; ++f) bus[f] = Stereo32{};
    }
    if (fadeout) {
        allSoundsOff();
        fadeout = false;
    }
}

}  // namespace tonvaro
