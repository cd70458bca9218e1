#include "tools/tonvaro-render/PlayingHost.h"

#include <cmath>

#include "engine/core/QBDSP.h"

namespace tonvaro {

PlayingHost::PlayingHost(double sampleRate, double tempo, int beatsPerBar)
    : sampleRate_(sampleRate),
      tempo_(tempo),
      beatsPerBar_(beatsPerBar),
      // The first span sees the start edge.
      transportFlags_(kTransportMoving | kTransportChanged) {}

void PlayingHost::attach(QBDSP& engine) {
    engine._musicalContext = [this](double* tempo, double* numerator, long* denominator, double* beat,
                                    long* toNextBeat, double* downbeat) {
        if (tempo) *tempo = tempo_;
        if (numerator) *numerator = double(beatsPerBar_);
        if (denominator) *denominator = 4;
        if (beat) *beat = beatPosition_;
        if (toNextBeat) *toNextBeat = framesToNextBeat();
        if (downbeat) *downbeat = std::floor(beatPosition_ / beatsPerBar_) * beatsPerBar_;
        return true;
    };
    engine._auTransportState = [this](uint32_t* flags, double* position, double* cycleStart, double* cycleEnd) {
        if (flags) *flags = transportFlags_;
        if (position) *position = samplePosition_;
        if (cycleStart) *cycleStart = 0;
        if (cycleEnd) *cycleEnd = 0;
        return true;
    };
    engine._auMidiOutBlock = nullptr;
}

void PlayingHost::advance(uint32_t frames) {
    sampleTime_ += frames;
    samplePosition_ += frames;
    // Derived from the frame count rather than summed per span, so the
    // position does not drift with the block size.
    beatPosition_ = samplePosition_ / framesPerBeat();
    transportFlags_ &= ~uint32_t(kTransportChanged);
}

long PlayingHost::framesToNextBeat() const {
    return long(std::lround((std::ceil(beatPosition_) - beatPosition_) * framesPerBeat()));
}

}  // namespace tonvaro
