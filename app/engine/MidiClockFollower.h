#pragma once

#include <atomic>
#include <cstdint>

#include "platform/rt.h"

namespace tonvaro {

class AppEngine;
struct one_parameter;

// Follows an incoming MIDI clock: start, continue, stop, song position and
// the 24 clocks per beat. It runs on the MIDI input thread and hands each
// clock's position to the render thread through two slots: the writer fills
// the slot that `clockHalf` does not name, then flips `clockHalf`, so the
// render thread reads a whole slot. The measured tempo is the mean of the
// last 32 clock intervals.
class MidiClockFollower {
public:
    explicit MidiClockFollower(AppEngine& engine) : engine_(engine) {}

    // A real-time status byte (0xF8 clock, 0xFA start, 0xFB continue, 0xFC
    // stop) received at a host time. Other bytes are ignored.
    void handleMidiClock(uint8_t status, uint64_t hostTime);
    // A song position pointer (in sixteenths) sets where a continue resumes.
    void songPosition(int32_t sixteenths);
    // The front panel's stop: back to idle, as after a stop byte.
    void reset();

    // What the render thread reads: the last clock's host time and beat, and
    // the measured tempo (BPM).
    struct Position {
        uint64_t time = 0;
        float beat = 0;
        float tempo = 0;
    };
    TONVARO_RT Position position() const;

    int32_t clockState() const { return clockState_.load(std::memory_order_relaxed); }
    float clockTempo() const { return clockTempo_.load(std::memory_order_relaxed); }

    static constexpr int kTempoRing = 32;

private:
    bool follows() const;
    void updateClockTempo(uint64_t hostTime);
    static const one_parameter& tempoRow();
    static double heldTempo(double tempo);
    // Fills the other slot and makes it the current one.
    void publish(int32_t count, uint64_t hostTime, float beat);

    AppEngine& engine_;
    // 0 stopped, 1 start or continue received, 2 running; the front panel's
    // stop resets it from the main thread.
    std::atomic<int32_t> clockState_{0};
    int32_t clockCount_[2] = {};
    std::atomic<uint64_t> clockTime_[2] = {};
    std::atomic<float> clockBeat_[2] = {};
    std::atomic<int32_t> clockHalf_{0};
    std::atomic<float> clockTempo_{0};
    double tempoSum_ = 0;
    double tempoRing_[kTempoRing] = {};
    int32_t tempoRingIndex_ = 0;
};

}  // namespace tonvaro
