/*
 * Lays all channels end to end in one zeroed block and points the list into it, so samples_ must
 * not be resized afterwards.
 */
#include "platform/unit/BusBuffer.h"

#include <algorithm>

namespace tonvaro::unit {

BusBuffer::BusBuffer(const StreamFormat& format, uint32_t frameCapacity) : frameCapacity_(frameCapacity) {
    const uint32_t channels = std::min(format.channels, ChannelBufferList::kMaxBuffers);
    samples_.assign(size_t(channels) * frameCapacity, 0.0f);
    list_.count = channels;
    for (uint32_t c = 0; c < channels; ++c) {
        list_.buffers[c].channels = 1;
        list_.buffers[c].byteSize = uint32_t(frameCapacity * sizeof(float));
        // With 512 frames, channel 1 starts at sample 512.
        list_.buffers[c].data = samples_.data() + size_t(c) * frameCapacity;
    }
}

}  // namespace tonvaro::unit
