#pragma once

#include <cstdint>
#include <memory>

#include "platform/unit/BusBuffer.h"
#include "platform/unit/OutputBus.h"

namespace tonvaro {

// One output bus with its render memory, which exists while render
// resources are allocated.
struct BufferedOutputBus {
    std::shared_ptr<unit::OutputBus> bus;
    uint32_t maxFrames = 0;
    std::unique_ptr<unit::BusBuffer> pcmBuffer;
    const unit::ChannelBufferList* originalAudioBufferList = nullptr;  // borrowed from pcmBuffer
};

}  // namespace tonvaro
