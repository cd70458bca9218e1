#pragma once

#include <cstdint>

namespace tonvaro::unit {

// The format of a bus: 32-bit float samples, one buffer per channel.
struct StreamFormat {
    double sampleRate = 44100.0;
    uint32_t channels = 2;

    bool operator==(const StreamFormat&) const = default;
};

}  // namespace tonvaro::unit
