#pragma once

#include <cstdint>
#include <functional>

#include "platform/unit/ChannelBufferList.h"
#include "platform/unit/RenderEvent.h"

namespace tonvaro::unit {

// When a render call's first frame plays.
struct RenderTimeStamp {
    double sampleTime = 0.0;  // the host's running sample clock
    uint64_t hostTime = 0;    // host clock ticks
};

// One render call of the host, made on its render thread: render `frameCount`
// frames of output bus `busNumber` into `output` (the host's buffers; a null
// data pointer asks for the unit's own memory), applying the time-ordered
// `events` (null when none). `actionFlags` may be null. Returns a status of
// UnitErrors.h. Calling it allocates nothing.
using RenderBlock = std::function<int32_t(uint32_t* actionFlags, const RenderTimeStamp& timeStamp,
                                          uint32_t frameCount, int32_t busNumber, ChannelBufferList* output,
                                          const RenderEvent* events)>;

}  // namespace tonvaro::unit
