#pragma once

#include <cstdint>
#include <memory>

#include "platform/unit/BusBuffer.h"
#include "plugin/BusAlignmentDelay.h"
#include "platform/unit/OutputBus.h"

namespace tonvaro {

// The frames by which busses 1 to 7 are held back while the limiter delays bus 0.
inline constexpr uint32_t kLimiterLookAheadFrames = 64;

// One output bus with its render memory, which exists while render
// resources are allocated.
struct BufferedOutputBus {
    std::shared_ptr<unit::OutputBus> bus;
    uint32_t maxFrames = 0;
    std::unique_ptr<unit::BusBuffer> pcmBuffer;
    const unit::ChannelBufferList* originalAudioBufferList = nullptr;  // borrowed from pcmBuffer
    BusAlignmentDelay<kLimiterLookAheadFrames> alignment;  // busses 1 to 7 only
};

}  // namespace tonvaro
