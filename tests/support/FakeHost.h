#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/QBDSP.h"

namespace tonvaro::test {

// A scripted host for tests: the musical context and transport state it
// reports are plain fields the test sets between spans, and the MIDI the
// engine sends is captured into a fixed array (so capturing allocates
// nothing on the render thread). Each block can be withheld, as a host may
// give none.
//
// Sessions read like a host's: start(beat), stop(), jump(beat), cycle(a, b),
// a tempo change, and render() to play frames in spans of a given size; the
// host's clock (sample time, beat and sample position, cycle wrap) moves
// with the rendered frames.
struct FakeHost {
    double sampleRate = 48000.0;
    int64_t sampleTime = 0;  // the host's running sample clock

    // Musical context.
    bool giveMusicalContext = true;
    double tempo = 120.0;
    double beatPosition = 0.0;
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
                if (toNext) *toNext = samplesToNextBeat();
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

    // --- Transport edges ---
    void start(double beat) {
        jump(beat);
        transportFlags |= kTransportMoving | kTransportChanged;
    }
    void stop() {
        transportFlags &= ~uint32_t(kTransportMoving);
        transportFlags |= kTransportChanged;
    }
    // Places the song position (the engine sees it on the next span).
    void jump(double beat) {
        beatPosition = beat;
        samplePosition = beat * framesPerBeat();
        transportFlags |= kTransportChanged;
    }
    // Loops the beats [startBeat, endBeat).
    void cycle(double startBeat, double endBeat) {
        cycleStartBeat = startBeat;
        cycleEndBeat = endBeat;
        transportFlags |= kTransportCycling;
    }

    double framesPerBeat() const { return 60.0 * sampleRate / tempo; }

    // Renders `frames` frames through the engine's render-event splitter in
    // spans of `span` frames (the last may be shorter), moving the host's
    // clock after each. `afterSpan(framesDone)` runs after every span.
    template <typename AfterSpan>
    void render(QBDSP& engine, uint64_t frames, uint32_t span, AfterSpan&& afterSpan) {
        for (uint64_t done = 0; done < frames;) {
            const auto n = uint32_t(std::min<uint64_t>(span, frames - done));
            engine.processWithEvents(double(sampleTime), n, nullptr, nullptr);
            advance(n);
            done += n;
            afterSpan(done);
        }
    }
    void render(QBDSP& engine, uint64_t frames, uint32_t span) {
        render(engine, frames, span, [](uint64_t) {});
    }

    // The host's clock after a span: it always runs; the song position moves
    // while the transport moves, wrapping at the cycle end.
    void advance(uint32_t frames) {
        sampleTime += frames;
        transportFlags &= ~uint32_t(kTransportChanged);
        if (!(transportFlags & kTransportMoving)) return;
        beatPosition += frames / framesPerBeat();
        samplePosition += frames;
        const double cycleLength = cycleEndBeat - cycleStartBeat;
        if ((transportFlags & kTransportCycling) && cycleLength > 0 && beatPosition >= cycleEndBeat) {
            beatPosition -= cycleLength;
            samplePosition -= cycleLength * framesPerBeat();
        }
    }

    void clearMidi() { midiCount = 0; }

private:
    long samplesToNextBeat() const {
        return long(std::lround((std::ceil(beatPosition) - beatPosition) * framesPerBeat()));
    }
};

}  // namespace tonvaro::test
