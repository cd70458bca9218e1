#pragma once

#include <cstdint>
#include <functional>

namespace tonvaro {

// Kinds of host render events. Only parameter, ramped parameter and MIDI
// events are acted on; the others are skipped.
enum class RenderEventType : uint8_t {
    Parameter = 1,
    ParameterRamp = 2,
    MIDI = 8,
    MIDISysEx = 9,
};

struct ParameterEventData {
    uint64_t address = 0;
    float value = 0.0f;
    uint32_t rampDurationFrames = 0;
};

struct MidiEventData {
    uint8_t cable = 0;
    uint16_t length = 0;
    uint8_t data[3] = {0, 0, 0};
};

// One event of the host's time-ordered render event list.
struct RenderEvent {
    const RenderEvent* next = nullptr;
    int64_t eventSampleTime = 0;
    RenderEventType eventType = RenderEventType::Parameter;
    ParameterEventData parameter;
    MidiEventData midi;
};

// The host's MIDI output: (sample time, cable, byte count, bytes) -> status.
using MidiOutputBlock = std::function<int(int64_t sampleTime, uint8_t cable, int length, const uint8_t* bytes)>;

}  // namespace tonvaro
