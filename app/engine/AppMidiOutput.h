#pragma once

#include <cstdint>

#include "platform/rt.h"

namespace tonvaro {

// Where the app's engine sends the MIDI it plays: notes, stepped notes and
// echoed controller changes, each message at its own host time. The MIDI host
// implements it; the engine calls it on the render thread, so neither call may
// block or allocate.
class AppMidiOutput {
public:
    virtual ~AppMidiOutput() = default;
    // A device destination is connected.
    TONVARO_RT virtual bool destinationConnected() const = 0;
    // Sends one message (1-3 bytes) to the destination and, while "Virtual
    // Midi Out" is on, to the app's virtual source.
    TONVARO_RT virtual void send(const uint8_t* bytes, uint32_t length, uint64_t hostTime) = 0;
};

}  // namespace tonvaro
