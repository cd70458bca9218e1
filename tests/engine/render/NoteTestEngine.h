#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/render/StepGrid.h"

namespace tonvaro::test {

inline constexpr double kStepFrames = 6000;  // 16-step grid at 120 BPM and 48 kHz

// An engine for the sequencer's note side: 48 kHz, 120 BPM, 16-step bars
// (6000 frames per step), transport running past the pre-roll, a host MIDI
// output attached (so notes queue in outEvents), and every part polyphonic
// synthesis with full note length.
inline std::unique_ptr<QBDSP> makeNoteEngine() {
    auto engine = std::make_unique<QBDSP>();
    engine->init(2, 48000);
    engine->kTIME = kStepFrames;
    engine->playMode = 1;
    engine->positiveBeat = true;
    engine->_auMidiOutBlock = [](int64_t, uint8_t, int, const uint8_t*) { return 0; };
    for (int p = 0; p < kParts; ++p) {
        for (int bank = 0; bank < 2; ++bank) {
            one_part_param& part = engine->partRecord(p, bank);
            part.polyphonic = 1;
            part.noteLength = 1;
            part.previousNote = -1;
        }
    }
    return engine;
}

// Turns a step on with up to four notes.
inline one_note& setStep(QBDSP& engine, int part, int noteIndex, std::initializer_list<int> notes, int velocity = 100,
                         double length = 1) {
    one_note& step = engine.partRecord(part).notes[noteIndex];
    step = one_note{};
    int slot = 0;
    for (int note : notes) step.midinote[slot++] = int8_t(note);
    step.vel = velocity;
    step.len = length;
    step.on = true;
    return step;
}

// A MIDI event taken from the host output queue.
struct MidiOut {
    int64_t time;
    uint8_t status, note, velocity, cable;
    bool operator==(const MidiOut&) const = default;
};

// Takes every queued MIDI event (in time order, note-offs before note-ons at
// the same time), as the host hand-over would, and empties the queue.
inline std::vector<MidiOut> takeMidi(QBDSP& engine) {
    std::vector<MidiOut> events;
    for (auto& entry : engine.outEvents) {
        if (!entry.on) continue;
        events.push_back({entry.time, uint8_t(entry.data), uint8_t(entry.data >> 8), uint8_t(entry.data >> 16),
                          entry.cable});
        entry.on = 0;
    }
    engine.outEventsHeapSize = 0;
    std::stable_sort(events.begin(), events.end(), [](const MidiOut& a, const MidiOut& b) {
        return a.time != b.time ? a.time < b.time : (a.status & 0xF0) < (b.status & 0xF0);
    });
    return events;
}

inline std::vector<MidiOut> noteOns(const std::vector<MidiOut>& events) {
    std::vector<MidiOut> ons;
    for (const MidiOut& e : events)
        if ((e.status & 0xF0) == 0x90) ons.push_back(e);
    return ons;
}

// Places the clock and every part's cursor at an absolute step from the
// pattern's start (pass 0).
inline void placeClock(QBDSP& engine, double step) {
    const auto& pattern = engine.patternParams;
    engine.timelineBeatCursor = step / double(pattern.stepsPerBeat);
    const auto bar = int64_t(step) / pattern.stepsPerBar;
    engine.master_step_counter = step - double(bar * pattern.stepsPerBar);
    engine.master_page_counter = uint64_t(bar % patternLengthOf(pattern));
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = engine.partRecord(p);
        part.cursor = engine.master_step_counter;
        part.cursor_page = engine.master_page_counter;
    }
}

// Runs the step scan over stretches of `frames` frames, advancing the clock
// and the part cursors after each as the sequencer does, with the host
// sample time following. Voices are freed after each stretch (the voice
// renderer is not part of these tests), so polyphony limits stay out of the
// way. Returns the MIDI the steps sent.
inline std::vector<MidiOut> runSequencer(QBDSP& engine, int stretches, int frames) {
    std::vector<MidiOut> all;
    auto& pattern = engine.patternParams;
    for (int s = 0; s < stretches; ++s) {
        const double steps = frames / engine.kTIME;
        engine.kCursorIncrementSteps = steps;
        engine.scanSteps();
        for (const MidiOut& e : takeMidi(engine)) all.push_back(e);
        for (one_voice& voice : engine.tavVoice) voice.on = voice.armed = false;

        for (int p = 0; p < kParts; ++p) {
            one_part_param& part = engine.partRecord(p);
            part.cursor += steps;
            if (part.cursor >= part.lastStep) {
                part.cursor -= part.lastStep;
                part.cursor_page = part.cursor_page + 1 >= uint64_t(pattern.patternLength) ? 0 : part.cursor_page + 1;
            }
        }
        engine.master_step_counter += steps;
        if (engine.master_step_counter >= double(pattern.stepsPerBar)) {
            engine.master_step_counter -= double(pattern.stepsPerBar);
            if (++engine.master_page_counter >= uint64_t(pattern.patternLength)) {
                engine.master_page_counter -= uint64_t(pattern.patternLength);
                if (engine.timelineBeatCursor > 0) ++pattern.pass;
            }
        }
        engine.timelineBeatCursor += steps / double(pattern.stepsPerBeat);
        engine.currentSampleTime += frames;
    }
    std::stable_sort(all.begin(), all.end(), [](const MidiOut& a, const MidiOut& b) { return a.time < b.time; });
    return all;
}

// The voices that are on, in the order they were started.
inline std::vector<one_voice*> startedVoices(QBDSP& engine) {
    std::vector<one_voice*> voices;
    for (one_voice& voice : engine.tavVoice)
        if (voice.on) voices.push_back(&voice);
    std::sort(voices.begin(), voices.end(),
              [](const one_voice* a, const one_voice* b) { return a->serialNumber < b->serialNumber; });
    return voices;
}

}  // namespace tonvaro::test
