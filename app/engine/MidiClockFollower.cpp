#include "app/engine/MidiClockFollower.h"

#include <algorithm>

#include "app/engine/AppEngine.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBParameters.h"

namespace tonvaro {

namespace {

constexpr uint8_t kClock = 0xF8, kStart = 0xFA, kContinue = 0xFB, kStop = 0xFC;
constexpr double kClocksPerBeat = 24;
constexpr float kStartLead = 0.01f;  // beats: the first clock lands just after the timeline's start

}  // namespace

bool MidiClockFollower::follows() const {
    return engine_.globals.SMidiClockSync != 0 && !engine_.linkConnected();
}

void MidiClockFollower::publish(int32_t count, uint64_t hostTime, float beat) {
    const int32_t other = clockHalf_.load(std::memory_order_relaxed) ^ 1;
    clockCount_[other] = count;
    clockTime_[other].store(hostTime, std::memory_order_relaxed);
    clockBeat_[other].store(beat, std::memory_order_relaxed);
    clockHalf_.store(other, std::memory_order_release);
}

void MidiClockFollower::handleMidiClock(uint8_t status, uint64_t hostTime) {
    if (!follows()) return;
    const int32_t half = clockHalf_.load(std::memory_order_relaxed);
    switch (status) {
        case kStart:
        case kContinue: {
            const int32_t count = status == kStart ? 0 : clockCount_[half] + 1;
            publish(count, clockTime_[half].load(std::memory_order_relaxed), status == kStart ? 0.0f : clockBeat_[half].load(std::memory_order_relaxed));
            clockState_ = 1;
            break;
        }
        case kClock:
            if (clockState_ == 1) {
                const int32_t count = clockCount_[half];
                const float beat = float(count / kClocksPerBeat) - kStartLead;
                publish(count, hostTime, beat);
                engine_.playMode = 0;
                engine_.safeSetMidiClockTimeline(beat);
                clockState_ = 2;
            } else if (clockState_ == 2) {
                updateClockTempo(hostTime);
                const int32_t count = clockCount_[half] + 1;
                publish(count, hostTime, float(count / kClocksPerBeat));
            } else {
                updateClockTempo(hostTime);
                clockTime_[half].store(hostTime, std::memory_order_relaxed);
            }
            break;
        case kStop:
            if (clockState_ != 0 && midiClockDetected.load(std::memory_order_relaxed)) {
                clockState_ = 0;
                engine_.stopFromOutside();
            }
            midiClockDetected.store(false, std::memory_order_relaxed);
            break;
        default:
            break;
    }
}

void MidiClockFollower::songPosition(int32_t sixteenths) {
    clockCount_[clockHalf_.load(std::memory_order_relaxed)] = sixteenths * 6 - 1;
}

void MidiClockFollower::reset() { clockState_ = 0; }

// The tempo a clock gives is held to what a pattern's tempo can be ("Pattern
// BPM"): clocks in a burst say nothing the engine can play. Single intervals
// are held only from above, so that a pause weighs in the estimate like the
// zeros it starts from.
const one_parameter& MidiClockFollower::tempoRow() {
    static const one_parameter* const row = parameterByNumber(QBParam(kPatternBpm));
    return *row;
}

double MidiClockFollower::heldTempo(double tempo) {
    return std::clamp(tempo, double(tempoRow().min), double(tempoRow().max));
}

void MidiClockFollower::updateClockTempo(uint64_t hostTime) {
    const int32_t half = clockHalf_.load(std::memory_order_relaxed);
    const double d = double(hostTime) - double(clockTime_[half].load(std::memory_order_relaxed));
    if (d > 0) {
        const double tempo = std::min(60.0 / (kClocksPerBeat * d / engine_.secondsToHostTime), double(tempoRow().max));
        tempoRingIndex_ = (tempoRingIndex_ + 1) % kTempoRing;
        tempoSum_ += tempo - tempoRing_[tempoRingIndex_];
        tempoRing_[tempoRingIndex_] = tempo;
    }
    clockTempo_.store(float(heldTempo(tempoSum_ / kTempoRing)), std::memory_order_relaxed);
}

MidiClockFollower::Position MidiClockFollower::position() const {
    const int32_t half = clockHalf_.load(std::memory_order_acquire);
    return {clockTime_[half].load(std::memory_order_relaxed), clockBeat_[half].load(std::memory_order_relaxed),
            clockTempo_.load(std::memory_order_relaxed)};
}

}  // namespace tonvaro
