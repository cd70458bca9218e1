#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace tonvaro {

class AppEngine;

// A slice or note that MIDI input enters into the front panel's open step
// editor (Omni mode) instead of sounding.
struct StepEditorInput {
    enum class Kind { Slice, Note };
    Kind kind;
    int32_t value;
};

// What the parser reads of the front panel; the panel writes it from the
// main thread.
struct PanelInputState {
    std::atomic<int32_t> padMode{-1};
    std::atomic<bool> stepEditorOpen{false};
};

// Pad modes of the front panel that change how notes are taken in Omni mode.
inline constexpr int32_t kPadModeTrigger = 1, kPadModeKeys = 3, kPadModeSlice = 8;

// Velocity after the "Velocity Curve" setting: 0 light, 1 normal, 2 heavy,
// 3 constant 96; never below 1.
int32_t applyVelocityCurve(int32_t curve, int32_t velocity);

// Turns incoming MIDI bytes into engine messages: notes (source 2), control
// changes and pitch bend, program changes for the front panel, song position
// (program changes reach the front panel through the engine's panel queue)
// and the real-time bytes that the clock follower takes. It keeps running
// status and the notes that sound per channel and key, so that a note off
// stops what its note on started even when the part or pad mode changed in
// between. It runs on one MIDI input thread at a time.
class MidiInputParser {
public:
    MidiInputParser(AppEngine& engine, const PanelInputState& panel, std::function<void(StepEditorInput)> toStepEditor);

    // One whole message as the MIDI system delivered it, at a host time.
    void parseMessage(const uint8_t* bytes, size_t length, uint64_t hostTime);
    void parseByte(uint8_t byte);

    int32_t bankSelect() const { return midiBankSelect_; }

private:
    struct NoteEntry {
        bool active = false;
        int32_t part = 0;
        int32_t note = 0;
    };

    void status(uint8_t byte);
    void firstData(uint8_t byte);
    void completeMessage();
    void noteOn();
    void noteOff();
    void controlChange();
    bool omni() const;

    AppEngine& engine_;
    const PanelInputState& panel_;
    std::function<void(StepEditorInput)> toStepEditor_;

    // Running status and the message being read.
    uint8_t status_ = 0;
    uint8_t channel_ = 0;  // channel + 1 of the status
    uint8_t dataState_ = 0;  // 0 awaiting the first data byte, 1 the second, 255 ignoring data
    uint8_t data1_ = 0, data2_ = 0;
    uint64_t timeStamp_ = 0;
    NoteEntry midiNoteTable_[16][128] = {};
    int32_t midiBankSelect_ = 0;
};

}  // namespace tonvaro
