#pragma once

#include <array>
#include <cstdint>

#include "engine/core/QBDSP.h"

namespace tonvaro::test {

// A scripted host for tests: the musical context and transport state it
// reports are plain fields the test sets between spans, and the MIDI the
// engine sends is captured into a fixed array (so capturing allocates
// nothing on the render thread). Each block can be withheld, as a host may
// give none.
struct FakeHost {
    // Musical context.
    bool giveMusicalContext = true;
    double tempo = 120.0;
    double beatPosition = 0.0;
    long sampleOffsetToNextBeat = 0;
    double timeSignatureNumerator = 4.0;
    long timeSignatureDenominator = 4;
    double measureDownbeat = 0.0;

    // Transport state.
    bool giveTransportState = true;
    uint32_t transportFlags = 0;
    double samplePosition = 0.0;
    double cycleStartBeat = 0.0;
    double cycleEndBeat = 0.0;

    // MIDI output capture.
    struct MidiEvent {
        int64_t sampleTime = 0;
        uint8_t cable = 0;
        int length = 0;
        uint8_t bytes[3] = {};
    };
    bool giveMidiOutput = true;
    std::array<MidiEvent, 1024> midi{};
    int midiCount = 0;

    int musicalContextCalls = 0;
    int transportStateCalls = 0;

    // Hands the engine this host's blocks (an absent block stays empty).
    void attach(QBDSP& engine) {
        engine._musicalContext = nullptr;
        engine._auTransportState = nullptr;
        engine._auMidiOutBlock = nullptr;
        if (giveMusicalContext) {
            engine._musicalContext = [this](double* t, double* num, long* den, double* beat, long* toNext,
                                            double* downbeat) {
                ++musicalContextCalls;
                if (t) *t = tempo;
                if (num) *num = timeSignatureNumerator;
                if (den) *den = timeSignatureDenominator;
                if (beat) *beat = beatPosition;
                if (toNext) *toNext = sampleOffsetToNextBeat;
                if (downbeat) *downbeat = measureDownbeat;
                return true;
            };
        }
        if (giveTransportState) {
            engine._auTransportState = [this](uint32_t* flags, double* position, double* start, double* end) {
                ++transportStateCalls;
                if (flags) *flags = transportFlags;
                if (position) *position = samplePosition;
                if (start) *start = cycleStartBeat;
                if (end) *end = cycleEndBeat;
                return true;
            };
        }
        if (giveMidiOutput) {
            engine._auMidiOutBlock = [this](int64_t time, uint8_t cable, int length, const uint8_t* bytes) {
                if (midiCount < int(midi.size())) {
                    MidiEvent& e = midi[size_t(midiCount++)];
                    e.sampleTime = time;
                    e.cable = cable;
                    e.length = length;
                    for (int i = 0; i < length && i < 3; ++i) e.bytes[i] = bytes[i];
                }
                return 0;
            };
        }
    }
};

}  // namespace tonvaro::test
