#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/rt.h"

namespace tonvaro::midi {

// A short MIDI message to leave at a host time, as the render thread queues
// it for an output: fixed size, so that queuing allocates nothing.
struct TimedMidiMessage {
    static constexpr size_t kMaxBytes = 15;  // the longest message a timed send takes

    uint64_t hostTime;
    uint8_t length;
    uint8_t bytes[kMaxBytes];

    // False when the message is empty or too long for a timed send.
    TONVARO_RT static bool make(const uint8_t* data, size_t size, uint64_t time, TimedMidiMessage& message) {
        if (size == 0 || size > kMaxBytes) return false;
        message.hostTime = time;
        message.length = uint8_t(size);
        std::memcpy(message.bytes, data, size);
        return true;
    }
};

}  // namespace tonvaro::midi
