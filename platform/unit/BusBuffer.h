#pragma once

#include <cstdint>
#include <vector>

#include "platform/unit/ChannelBufferList.h"
#include "platform/unit/StreamFormat.h"

namespace tonvaro::unit {

// Render memory of one bus: one float buffer per channel of the bus format,
// `frameCapacity` frames each, and the buffer list describing them.
class BusBuffer {
public:
    BusBuffer(const StreamFormat& format, uint32_t frameCapacity);
    BusBuffer(const BusBuffer&) = delete;
    BusBuffer& operator=(const BusBuffer&) = delete;

    uint32_t frameCapacity() const { return frameCapacity_; }
    const ChannelBufferList& bufferList() const { return list_; }

private:
    uint32_t frameCapacity_;
    std::vector<float> samples_;
    ChannelBufferList list_;
};

}  // namespace tonvaro::unit
