#pragma once

#include <cstdint>

namespace tonvaro::unit {

// One buffer of a render call: `channels` interleaved channels (1 for the
// non-interleaved buses used here), `byteSize` bytes of float samples at
// `data`. A host may pass a null `data` to ask the unit for its own memory.
struct ChannelBuffer {
    uint32_t channels = 1;
    uint32_t byteSize = 0;
    float* data = nullptr;
};

// The buffers of one render call, one per channel for non-interleaved formats.
struct ChannelBufferList {
    static constexpr uint32_t kMaxBuffers = 8;
    uint32_t count = 0;
    ChannelBuffer buffers[kMaxBuffers];
};

}  // namespace tonvaro::unit
