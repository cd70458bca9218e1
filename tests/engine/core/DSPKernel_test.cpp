/*
 * Checks how a kernel cuts a render buffer at the times of its events. processWithEvents() walks a
 * linked list of events, calls process() for the frames before each one, then passes the event to
 * its handler, so a change takes effect from its exact frame. One test kernel logs these calls as
 * text to pin their order; another does nothing, so that allocations by the splitter can be
 * counted. The helpers build single events, and chain() links them before a run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DSPKernel.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

// Records the calls the splitter makes, as text, in a preallocated log.
class RecordingKernel : public DSPKernel {
public:
    // Room for 64 entries keeps the vector from growing during a run; the strings themselves may
    // still allocate.
    RecordingKernel() { log.reserve(64); }
    std::vector<std::string> log;

protected:
    void process(uint32_t frames, uint32_t offset, int64_t sampleTime) override {
        log.push_back("process " + std::to_string(frames) + " @" + std::to_string(offset) + " t" +
                      std::to_string(sampleTime));
    }
    void handleMIDIEvent(const MidiEventData& midi) override {
        log.push_back("midi " + std::to_string(midi.data[1]));
    }
    void handleParameterEvent(const ParameterEventData& p) override {
        // The value is cut to a whole number to keep the text short, so the cases use whole
        // values.
        log.push_back("param " + std::to_string(p.address) + "=" + std::to_string(int(p.value)));
    }
};

// The type can be set apart from the contents, which lets a case send a ramp, or a kind that the
// kernel has no handler call for.
RenderEvent param(int64_t time, uint64_t address, float value, RenderEventType type = RenderEventType::Parameter) {
    RenderEvent e;
    e.eventSampleTime = time;
    e.eventType = type;
    e.parameter.address = address;
    e.parameter.value = value;
    return e;
}

RenderEvent midi(int64_t time, uint8_t note) {
    RenderEvent e;
    e.eventSampleTime = time;
    e.eventType = RenderEventType::MIDI;
    e.midi.length = 3;
    // 0x90 is a note-on on the first channel; the last byte is its velocity.
    e.midi.data[0] = 0x90;
    e.midi.data[1] = note;
    e.midi.data[2] = 100;
    return e;
}

// The links point into the vector's own storage, so it must not be copied or grown after this
// call. The last event keeps its default link, and an empty vector is left alone.
void chain(std::vector<RenderEvent>& events) {
    for (size_t i = 0; i + 1 < events.size(); ++i) events[i].next = &events[i + 1];
}

struct SplitCase {
    const char* name;
    std::vector<RenderEvent> events;
    std::vector<std::string> expected;
};

TEST(DSPKernel, SplitsAtEventTimes) {
    std::vector<SplitCase> cases = {
        {"no events", {}, {"process 512 @0 t1000"}},
        {"event at first frame", {param(1000, 5, 1)}, {"param 5=1", "process 512 @0 t1000"}},
        {"late event", {param(900, 5, 2)}, {"param 5=2", "process 512 @0 t1000"}},
        {"two events same frame",
         {param(1100, 5, 1), param(1100, 6, 2)},
         {"process 100 @0 t1000", "param 5=1", "param 6=2", "process 412 @100 t1100"}},
        {"ramp, midi, ignored kind",
         {param(1010, 7, 3, RenderEventType::ParameterRamp), midi(1020, 60),
          param(1030, 8, 4, RenderEventType::MIDISysEx)},
         {"process 10 @0 t1000", "param 7=3", "process 10 @10 t1010", "midi 60", "process 10 @20 t1020",
          "process 482 @30 t1030"}},
        {"event after the buffer stays unapplied", {param(1600, 5, 1)}, {"process 512 @0 t1000"}},
    };
    // The initialiser list is copied into the vector, so events are linked here, in their final
    // place; that is why the loop takes the cases by non-const reference.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        chain(c.events);
        RecordingKernel k;
        // The buffer covers times 1000 to 1511. An event at 900 is applied before the first frame,
        // one at 1600 not at all. The ignored kind at 1030 still cuts the buffer: 10 + 10 + 10 +
        // 482 = 512 frames.
        k.processWithEvents(1000.0, 512, c.events.empty() ? nullptr : &c.events[0], nullptr);
        EXPECT_EQ(k.log, c.expected);
    }
}

TEST(DSPKernel, MidiEventsEchoToOutputBlockOnCableZero) {
    std::vector<RenderEvent> events = {midi(1005, 64), param(1005, 3, 1)};
    // The event comes in on cable 3 and must leave on cable 0. The parameter event at the same
    // time is not echoed.
    events[0].midi.cable = 3;
    chain(events);
    std::vector<std::string> echoed;
    echoed.reserve(8);
    MidiOutputBlock out = [&](int64_t time, uint8_t cable, int length, const uint8_t* bytes) {
        echoed.push_back(std::to_string(time) + " c" + std::to_string(cable) + " n" + std::to_string(length) + " " +
                         std::to_string(bytes[1]));
        return 0;
    };
    RecordingKernel k;
    k.processWithEvents(1000.0, 64, &events[0], &out);
    EXPECT_EQ(echoed, (std::vector<std::string>{"1005 c0 n3 64"}));
    EXPECT_EQ(k.log, (std::vector<std::string>{"process 5 @0 t1000", "midi 64", "param 3=1", "process 59 @5 t1005"}));
}

// A kernel that does nothing, to show the splitter itself never allocates.
class SilentKernel : public DSPKernel {
    // The overrides are private, yet the base class reaches them through virtual calls.
    void process(uint32_t, uint32_t, int64_t) override {}
    void handleMIDIEvent(const MidiEventData&) override {}
    void handleParameterEvent(const ParameterEventData&) override {}
};

TEST(DSPKernel, SplittingAllocatesNothing) {
    std::vector<RenderEvent> events = {param(10, 1, 1), param(10, 2, 1), midi(300, 1), param(4000, 3, 1)};
    chain(events);
    SilentKernel k;
    // Made after the events and the kernel, so that their own allocations are not counted.
    test::AllocationCounter allocations;
    k.processWithEvents(0, 4100, &events[0], nullptr);
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tonvaro
