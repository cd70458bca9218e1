#pragma once

#include <cstdint>

#include "platform/rt.h"
#include "platform/unit/RenderEvent.h"

namespace tonvaro {

// Render-event splitter: cuts one host render call at the sample time of each
// event, renders the stretch before it, applies every event due at that frame
// and goes on, so parameter changes and notes land on the exact frame the host
// scheduled. The engine derives from it.
class DSPKernel {
public:
    virtual ~DSPKernel() = default;

    // Renders one host buffer. `midiOut` may be null; when given, every MIDI
    // event is also passed to it at its sample time on cable 0.
    TONVARO_RT void processWithEvents(double timeStampSampleTime, uint32_t frameCount,
                                      const RenderEvent* events, const MidiOutputBlock* midiOut);

    // Applies every event due at `now` (at least the one under the cursor) and
    // advances the cursor past them.
    TONVARO_RT void performAllSimultaneousEvents(int64_t now, const RenderEvent*& cursor,
                                                 const MidiOutputBlock* midiOut);

    // Dispatches one event by its type.
    TONVARO_RT void handleOneEvent(const RenderEvent& event);

protected:
    // Renders `frames` frames into the output at `bufferOffset`; `sampleTime`
    // is the sample time of the first of them.
    TONVARO_RT virtual void process(uint32_t frames, uint32_t bufferOffset, int64_t sampleTime) = 0;
    // An engine that takes no MIDI input leaves this as it is: events are ignored.
    TONVARO_RT virtual void handleMIDIEvent(const MidiEventData& midi) {}
    TONVARO_RT virtual void handleParameterEvent(const ParameterEventData& parameter) = 0;
};

}  // namespace tonvaro
