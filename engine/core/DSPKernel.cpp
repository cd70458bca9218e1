#include "engine/core/DSPKernel.h"

namespace tonvaro {

void DSPKernel::processWithEvents(double timeStampSampleTime, uint32_t frameCount, const RenderEvent* events,
                                  const MidiOutputBlock* midiOut) {
    auto now = int64_t(timeStampSampleTime);
    uint32_t remaining = frameCount;
    const RenderEvent* cursor = events;

    while (remaining > 0) {
        uint32_t offset = frameCount - remaining;
        if (cursor == nullptr) {
            process(remaining, offset, now);
            return;
        }
        // Late events (due before `now`) are applied at once. An event beyond
        // the buffer ends the loop with the rest rendered and it unapplied.
        int64_t untilEvent = cursor->eventSampleTime - now;
        if (untilEvent >= int64_t(remaining)) {
            process(remaining, offset, now);
            return;
        }
        if (untilEvent > 0) {
            auto length = uint32_t(untilEvent);
            process(length, offset, now);
            now += length;
            remaining -= length;
        }
        performAllSimultaneousEvents(now, cursor, midiOut);
    }
}

void DSPKernel::performAllSimultaneousEvents(int64_t now, const RenderEvent*& cursor, const MidiOutputBlock* midiOut) {
    do {
        handleOneEvent(*cursor);
        if (midiOut && *midiOut && cursor->eventType == RenderEventType::MIDI) {
            // A host block: the unit layer's own marked function.
            TONVARO_RT_TRUSTED((*midiOut)(now, 0, cursor->midi.length, cursor->midi.data));
        }
        cursor = cursor->next;
    } while (cursor != nullptr && cursor->eventSampleTime <= now);
}

void DSPKernel::handleOneEvent(const RenderEvent& event) {
    switch (event.eventType) {
        case RenderEventType::Parameter:
        case RenderEventType::ParameterRamp:
            // A ramp is applied as an immediate set of its target value.
            handleParameterEvent(event.parameter);
            break;
        case RenderEventType::MIDI:
            handleMIDIEvent(event.midi);
            break;
        default:
            break;
    }
}

}  // namespace tonvaro
