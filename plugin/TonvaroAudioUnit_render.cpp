#include <algorithm>
#include <cstring>

#include "platform/unit/UnitErrors.h"
#include "plugin/TonvaroAudioUnit.h"

namespace tonvaro {
namespace {

// Points each host buffer at memory for `frames` frames (the bus's own where
// the host gives none) and clears it. False, with nothing written, when a
// buffer can be served by neither.
TONVARO_RT bool prepareHostBuffers(const unit::ChannelBufferList& own, uint32_t frames,
                                   unit::ChannelBufferList& host) {
    const uint32_t count = std::min(host.count, unit::ChannelBufferList::kMaxBuffers);
    for (uint32_t i = 0; i < count; ++i) {
        const bool hasOwn = i < own.count && own.buffers[i].byteSize >= frames * sizeof(float);
        if (!host.buffers[i].data && !hasOwn) return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        unit::ChannelBuffer& buffer = host.buffers[i];
        buffer.channels = i < own.count ? own.buffers[i].channels : 1;
        buffer.byteSize = uint32_t(frames * sizeof(float));
        if (!buffer.data) buffer.data = own.buffers[i].data;
        std::memset(buffer.data, 0, frames * sizeof(float));
    }
    return true;
}

// Deinterleaves the first frames of a bus mix: left into buffer 0, right
// into buffer 1 (when the host has it).
TONVARO_RT void copyMix(const Stereo32* mix, uint32_t frames, unit::ChannelBufferList& host) {
    float* left = host.count > 0 ? host.buffers[0].data : nullptr;
    float* right = host.count > 1 ? host.buffers[1].data : nullptr;
    for (uint32_t f = 0; f < frames; ++f) {
        if (left) left[f] = mix[f].left;
        if (right) right[f] = mix[f].right;
    }
}

// A ready mix is copied once; the host's buffers keep their zeros otherwise.
// True when a mix was copied.
TONVARO_RT bool copyBusOut(QBDSP& engine, int bus, uint32_t frames, unit::ChannelBufferList& host) {
    if (bus > 0 && !engine.multiout) return false;
    if (!engine.outputBusReady[bus]) return false;
    copyMix(engine.outputBus[bus], frames, host);
    engine.outputBusReady[bus] = false;
    return true;
}

}  // namespace

uint32_t TonvaroAudioUnit::latencyFrames() const {
    return kernel_->globals.SLimiter != 0 ? kLimiterLatencyFrames : 0;
}

unit::RenderBlock TonvaroAudioUnit::internalRenderBlock() {
    std::array<BufferedOutputBus*, kOutputBusses> records{};
    for (int b = 0; b < busCount(); ++b) records[size_t(b)] = &record(b);
    return [engine = kernel_.get(), records, multiOutput = multiOutput_, passes = &renderPasses_](
               uint32_t*, const unit::RenderTimeStamp& timeStamp, uint32_t frames, int32_t bus,
               unit::ChannelBufferList* output, const RenderEvent* events) TONVARO_RT {
        passes->fetch_add(1);
        const int32_t result = render(*engine, records, multiOutput, timeStamp, frames, bus, output, events);
        passes->fetch_add(1);
        return result;
    };
}

// Bus 0 (and any number outside 1..7) runs the engine; busses 1-7 serve the
// mixes made then. The single-output build ignores the bus number: every
// call renders the engine into its one bus.
int32_t TonvaroAudioUnit::render(QBDSP& engine, std::array<BufferedOutputBus*, kOutputBusses> records,
                                 bool multiOutput, const unit::RenderTimeStamp& timeStamp, uint32_t frames,
                                 int32_t busNumber, unit::ChannelBufferList* output, const RenderEvent* events) {
    if (frames > kMaxFramesPerSpan) return unit::kErrorTooManyFramesToProcess;
    if (!output) return unit::kErrorInvalidParameter;
    const bool mixBus = multiOutput && busNumber >= 1 && busNumber < kOutputBusses;
    const int bus = mixBus ? busNumber : 0;
    BufferedOutputBus* record = records[size_t(bus)] ? records[size_t(bus)] : records[0];
    const unit::ChannelBufferList* own = record->originalAudioBufferList;
    if (!own) return unit::kErrorUninitialized;
    if (!prepareHostBuffers(*own, frames, *output)) return unit::kErrorInvalidParameter;
    engine.outBufferListPtr = output;

    if (!mixBus) {
        engine.processWithEvents(timeStamp.sampleTime, frames, events, nullptr);
        const int ready = multiOutput ? kOutputBusses : 1;
        for (int b = 0; b < ready; ++b) engine.outputBusReady[b] = true;
    }
    const bool copied = copyBusOut(engine, bus, frames, *output);
    if (copied && bus > 0 && record != records[0]) {
        // Busses 1-7 bypass the limiter: each mix waits for bus 0's look-ahead.
        float* left = output->count > 0 ? output->buffers[0].data : nullptr;
        float* right = output->count > 1 ? output->buffers[1].data : nullptr;
        record->alignment.process(left, right, frames, engine.globals.SLimiter != 0);
    }
    return unit::kNoError;
}

}  // namespace tonvaro
