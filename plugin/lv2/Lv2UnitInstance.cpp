#include "plugin/lv2/Lv2UnitInstance.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/unit/UnitErrors.h"
#include "plugin/lv2/AtomReading.h"

namespace tonvaro::lv2 {

Lv2UnitInstance::Lv2UnitInstance(std::unique_ptr<unit::UnitBase> unit, double sampleRate, const LV2_URID_Map& map,
                                 const LV2_Worker_Schedule* schedule)
    : unit_(std::move(unit)),
      urids_(map),
      layout_(layoutOf(*unit_)),
      sampleRate_(sampleRate),
      audioOut_(layout_.audioOutCount(), nullptr),
      midiOut_(layout_.midiOutCount, map),
      worker_(*unit_, schedule),
      controls_(*unit_->parameterTree()),
      time_(urids_, sampleRate),
      scratch_(kSpanFrames, 0.0f) {
    const unit::OutputBusArray& busses = unit_->outputBusses();
    for (std::size_t b = 0; b < busses.count(); ++b) busses.bus(b)->setFormat({sampleRate, 2});
    unit_->setMaximumFramesToRender(kSpanFrames);
}

Lv2UnitInstance::~Lv2UnitInstance() { deactivate(); }

void Lv2UnitInstance::connectPort(uint32_t port, void* data) {
    if (port == Lv2PortLayout::kEventsIn) {
        eventsIn_ = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (layout_.isAudioOut(port)) {
        audioOut_[port - Lv2PortLayout::kFirstAudioOut] = static_cast<float*>(data);
    } else if (layout_.isControlIn(port)) {
        controls_.connect(port - layout_.firstControlIn(), static_cast<const float*>(data));
    } else if (port == layout_.latencyOut()) {
        latencyOut_ = static_cast<float*>(data);
    } else if (layout_.isMidiOut(port)) {
        midiOut_.connect(port - layout_.firstMidiOut(), static_cast<LV2_Atom_Sequence*>(data));
    }
}

bool Lv2UnitInstance::activate() {
    if (active_) return true;
    unit_->musicalContextBlock = time_.musicalContextBlock();
    unit_->transportStateBlock = time_.transportStateBlock();
    unit_->midiOutputEventBlock = midiOut_.midiOutputBlock();
    if (unit_->allocateRenderResources() != unit::kNoError) return false;
    block_ = unit_->renderBlock();
    // What the host set up before the unit first ran plays; on a later
    // activation the unit keeps what it became meanwhile, and only ports
    // the host changed since count.
    if (!activatedBefore_) controls_.compareWithUnit();
    activatedBefore_ = true;
    active_ = true;
    return true;
}

void Lv2UnitInstance::deactivate() {
    if (!active_) return;
    active_ = false;
    block_ = nullptr;
    unit_->deallocateRenderResources();
}

void Lv2UnitInstance::run(uint32_t frames) {
    if (latencyOut_) *latencyOut_ = float(unit_->latencyFrames());
    midiOut_.beginBlock(sampleTime_, frames);
    if (!active_ || !block_) {
        silence(frames);
        midiOut_.endBlock();
        return;
    }
    for (uint32_t start = 0; start < frames; start += kSpanFrames) {
        renderSpan(frames, start, std::min(kSpanFrames, frames - start));
    }
    midiOut_.endBlock();
    worker_.scheduleIfWaiting();
}

// A time position takes effect at its frame: the span is cut there, so
// that each render call starts where the host's position holds (the unit
// reads the host's transport at the start of a call).
void Lv2UnitInstance::renderSpan(uint32_t blockFrames, uint32_t start, uint32_t frames) {
    const uint32_t end = start + frames;
    for (uint32_t from = start; from < end;) {
        const uint32_t until = nextPositionFrame(blockFrames, from, end);
        renderCall(blockFrames, from, until - from);
        from = until;
    }
}

// Bus 0 runs the unit with the call's events; the other busses then take
// the mixes it made.
void Lv2UnitInstance::renderCall(uint32_t blockFrames, uint32_t start, uint32_t frames) {
    events_.clear();
    if (start == 0) controls_.collectChanges(int64_t(sampleTime_), events_);
    collectEvents(blockFrames, start, frames);
    for (uint32_t bus = 0; bus < layout_.busCount; ++bus) {
        renderBus(int32_t(bus), start, frames, bus == 0 ? events_.head() : nullptr);
    }
    time_.advance(frames);
    sampleTime_ += frames;
}

// The frame of an event in the block; events timed outside the block count
// as at its nearest edge.
int64_t Lv2UnitInstance::frameInBlock(int64_t time, uint32_t blockFrames) {
    return std::clamp<int64_t>(time, 0, int64_t(blockFrames) - 1);
}

// The first frame after `from` and before `end` that holds a time position,
// else `end`.
uint32_t Lv2UnitInstance::nextPositionFrame(uint32_t blockFrames, uint32_t from, uint32_t end) const {
    int64_t next = end;
    forEachSequenceEvent(eventsIn_, urids_.atomSequence, urids_.atomFrameTime,
                         [&](int64_t time, const LV2_Atom& atom) {
                             const int64_t frame = frameInBlock(time, blockFrames);
                             if (frame > int64_t(from) && frame < next && time_.isPosition(atom)) next = frame;
                         });
    return uint32_t(next);
}

// The call's MIDI messages become render events at their frames; the time
// positions at its first frame are read before it renders.
void Lv2UnitInstance::collectEvents(uint32_t blockFrames, uint32_t start, uint32_t frames) {
    forEachSequenceEvent(eventsIn_, urids_.atomSequence, urids_.atomFrameTime,
                         [&](int64_t time, const LV2_Atom& atom) {
                             const int64_t frame = frameInBlock(time, blockFrames);
                             if (frame < int64_t(start) || frame >= int64_t(start + frames)) return;
                             if (atom.type == urids_.midiEvent) {
                                 const auto* bytes = reinterpret_cast<const uint8_t*>(&atom + 1);
                                 if (atom.size == 0 || atom.size > 3 || bytes[0] < 0x80) return;
                                 events_.addMidi(int64_t(sampleTime_) + frame - start, bytes, uint16_t(atom.size));
                             } else if (frame == int64_t(start)) {
                                 time_.read(atom);
                             }
                         });
}

void Lv2UnitInstance::renderBus(int32_t bus, uint32_t start, uint32_t frames, const RenderEvent* events) {
    unit::ChannelBufferList list;
    list.count = 2;
    const uint32_t port = Lv2PortLayout::kFirstAudioOut + 2 * uint32_t(bus);
    for (uint32_t c = 0; c < 2; ++c) {
        list.buffers[c] = {1, uint32_t(frames * sizeof(float)), outputOrScratch(port + c, start)};
    }
    // The unit's render block, a marked function of its own.
    const int32_t status = TONVARO_RT_TRUSTED(block_(nullptr, {sampleTime_, 0}, frames, bus, &list, events));
    if (status == unit::kNoError) return;
    for (uint32_t c = 0; c < 2; ++c) std::fill_n(outputOrScratch(port + c, start), frames, 0.0f);
}

// A port the host left unconnected is rendered into scratch memory.
float* Lv2UnitInstance::outputOrScratch(uint32_t port, uint32_t start) {
    float* out = audioOut_[port - Lv2PortLayout::kFirstAudioOut];
    return out ? out + start : scratch_.data();
}

void Lv2UnitInstance::silence(uint32_t frames) {
    for (float* out : audioOut_) {
        if (out) std::fill_n(out, frames, 0.0f);
    }
}

}  // namespace tonvaro::lv2
