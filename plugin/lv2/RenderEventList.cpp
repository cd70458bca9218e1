/*
 * Fills a fixed array from the front and links each new event to the one before it, so head() is a
 * ready linked list without any allocation.
 */
#include "plugin/lv2/RenderEventList.h"

#include <algorithm>

namespace tonvaro::lv2 {

RenderEvent* RenderEventList::append(int64_t sampleTime) {
    if (count_ == kCapacity) return nullptr;
    RenderEvent& event = events_[count_];
    // clear() only resets the count, so a reused slot still carries its old event; wiping it drops
    // the stale next link.
    event = RenderEvent{};
    event.eventSampleTime = count_ ? std::max(sampleTime, events_[count_ - 1].eventSampleTime) : sampleTime;
    if (count_) events_[count_ - 1].next = &event;
    ++count_;
    return &event;
}

bool RenderEventList::addParameter(int64_t sampleTime, uint64_t address, float value) {
    RenderEvent* event = append(sampleTime);
    if (!event) return false;
    event->eventType = RenderEventType::Parameter;
    event->parameter = {address, value, 0};
    return true;
}

// Up to three bytes (a channel or system common message) travel in the event.
bool RenderEventList::addMidi(int64_t sampleTime, const uint8_t* bytes, uint16_t length) {
    // Checked before append, so a refused message uses no slot.
    if (length == 0 || length > 3) return false;
    RenderEvent* event = append(sampleTime);
    if (!event) return false;
    event->eventType = RenderEventType::MIDI;
    event->midi.length = length;
    std::copy(bytes, bytes + length, event->midi.data);
    return true;
}

}  // namespace tonvaro::lv2
