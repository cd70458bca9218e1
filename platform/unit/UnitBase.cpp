#include "platform/unit/UnitBase.h"

#include "platform/unit/UnitErrors.h"

namespace tonvaro::unit {

bool UnitBase::setMaximumFramesToRender(uint32_t frames) {
    if (frames == 0 || renderResourcesAllocated()) return false;
    maximumFramesToRender_ = frames;
    return true;
}

int32_t UnitBase::allocateRenderResources() {
    const OutputBusArray& busses = outputBusses();
    if (busses.count() == 0) return kErrorInvalidElement;
    for (std::size_t b = 0; b < busses.count(); ++b) {
        const StreamFormat& format = busses.bus(b)->format();
        if (format.sampleRate <= 0 || format.channels == 0) return kErrorFormatNotSupported;
    }
    internalBlock_ = internalRenderBlock();
    allocated_.store(true, std::memory_order_release);
    return kNoError;
}

void UnitBase::deallocateRenderResources() { allocated_.store(false, std::memory_order_release); }

RenderBlock UnitBase::renderBlock() {
    return [this](uint32_t* flags, const RenderTimeStamp& timeStamp, uint32_t frames, int32_t bus,
                  ChannelBufferList* output, const RenderEvent* events) -> int32_t {
        if (!renderResourcesAllocated() || !internalBlock_) return kErrorUninitialized;
        return internalBlock_(flags, timeStamp, frames, bus, output, events);
    };
}

}  // namespace tonvaro::unit
