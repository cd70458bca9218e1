#include <gtest/gtest.h>

#include <algorithm>

#include "platform/unit/UnitErrors.h"
#include "tests/plugin/unit/UnitFixture.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro::test {
namespace {

constexpr uint32_t kFrames = 512;

class UnitRender : public UnitTest {
protected:
    // A note on part `part` (routed to `bus` in the multi-output build),
    // queued for the next bus-0 render.
    static void playNote(TonvaroAudioUnit& unit, int part, uint8_t bus) {
        QBDSP& e = *unit.qbdsp();
        e.SBusAssign[part] = bus;
        e.safeMidiNoteOn(60, 127, 0, true, part, 0);
    }
};

TEST_F(UnitRender, AllocatingInitialisesTheEngineAtTheBusRateWithTheHostBlocks) {
    TonvaroAudioUnit& unit = makeUnit();
    int contextCalls = 0, midiCalls = 0;
    unit.musicalContextBlock = [&](double*, double*, long*, double*, long*, double*) { return ++contextCalls > 0; };
    unit.midiOutputEventBlock = [&](int64_t, uint8_t, int, const uint8_t*) { return ++midiCalls; };
    TestHost& host = hostFor(unit);
    ASSERT_EQ(host.load(96000), unit::kNoError);

    QBDSP& e = engineOf(unit);
    EXPECT_FLOAT_EQ(e.kSAMPLERATE, 96000.0f);
    ASSERT_TRUE(e._musicalContext);
    e._musicalContext(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(contextCalls, 1);
    ASSERT_TRUE(e._auMidiOutBlock);
    EXPECT_FALSE(e._auTransportState);  // the host gave none

    unit.deallocateRenderResources();
    EXPECT_EQ(host.render(0, kFrames), unit::kErrorUninitialized);
}

TEST_F(UnitRender, RefusesMoreThan4100FramesBeforeTheEngineIsReached) {
    TonvaroAudioUnit& unit = makeUnit();
    TestHost& host = hostFor(unit);
    ASSERT_EQ(host.load(), unit::kNoError);
    QBDSP& e = engineOf(unit);
    std::fill(host.hostLeft(), host.hostLeft() + 4101, 0.5f);
    const bool syncro = e.syncro;

    EXPECT_EQ(host.render(0, 4101), unit::kErrorTooManyFramesToProcess);
    EXPECT_EQ(e.syncro, syncro);  // no render cycle
    EXPECT_EQ(host.hostLeft()[0], 0.5f);
    EXPECT_EQ(host.hostLeft()[4100], 0.5f);

    // The longest span renders, also into the unit's own memory.
    EXPECT_EQ(host.render(0, 4100, nullptr, true), unit::kNoError);
    EXPECT_NE(e.syncro, syncro);
    EXPECT_EQ(host.render(0, 4100), unit::kNoError);
}

TEST_F(UnitRender, BusZeroRendersThroughTheSplitterAndMarksEveryMixReady) {
    TonvaroAudioUnit& unit = makeUnit();
    TestHost& host = hostFor(unit);
    ASSERT_EQ(host.load(), unit::kNoError);
    QBDSP& e = engineOf(unit);
    drainRing(e);

    RenderEvent level;
    level.eventSampleTime = 100;
    level.eventType = RenderEventType::Parameter;
    level.parameter = {5 * 64 + 5, 0.125f, 0};
    ASSERT_EQ(host.render(0, kFrames, &level), unit::kNoError);

    EXPECT_FLOAT_EQ(e.getParameter(5 * 64 + 5), 0.125f);
    EXPECT_EQ(drainRing(e), std::vector<int32_t>{5 * 64 + 5});
    EXPECT_FALSE(e.outputBusReady[0]);  // copied out
    for (int b = 1; b < kOutputBusses; ++b) EXPECT_TRUE(e.outputBusReady[b]) << b;
}

TEST_F(UnitRender, MixBussesCopyTheirMixOnceUntilTheNextBusZeroRender) {
    TonvaroAudioUnit& unit = makeUnit(true);
    TestHost& host = hostFor(unit);
    ASSERT_EQ(host.load(), unit::kNoError);
    playNote(unit, 2, 3);

    // Pulled before bus 0 in its first cycle: silence.
    ASSERT_EQ(host.render(3, kFrames), unit::kNoError);
    EXPECT_EQ(host.peak(kFrames), 0.0f);
    ASSERT_EQ(host.render(0, kFrames), unit::kNoError);
    EXPECT_EQ(host.peak(kFrames), 0.0f) << "the part plays on bus 3, not the main mix";
    host.advance(kFrames);

    ASSERT_EQ(host.render(0, kFrames), unit::kNoError);
    ASSERT_EQ(host.render(3, kFrames), unit::kNoError);
    EXPECT_GT(host.peak(kFrames), 0.0f);
    ASSERT_EQ(host.render(3, kFrames, nullptr, true), unit::kNoError);
    EXPECT_EQ(host.peak(kFrames), 0.0f) << "a second pull in the same cycle";
    ASSERT_EQ(host.render(5, kFrames), unit::kNoError);
    EXPECT_EQ(host.peak(kFrames), 0.0f) << "a bus no part plays on";
}

// The single-output build has one bus: a call for any bus number renders
// the engine and gives the whole mix, as a call for bus 0 does.
TEST_F(UnitRender, SingleOutputBuildRendersEveryBusNumberLikeBusZero) {
    TonvaroAudioUnit& unit = makeUnit(false);
    EXPECT_EQ(unit.outputBusses().count(), 1u);
    TestHost& host = hostFor(unit);
    ASSERT_EQ(host.load(), unit::kNoError);
    QBDSP& e = engineOf(unit);
    playNote(unit, 2, 3);  // a bus assignment the single build ignores

    for (int32_t bus : {2, 0, 7}) {
        std::fill(host.hostLeft(), host.hostLeft() + kFrames, 0.5f);
        const bool syncro = e.syncro;
        ASSERT_EQ(host.render(bus, kFrames), unit::kNoError);
        EXPECT_GT(host.peak(kFrames), 0.0f) << bus;
        EXPECT_NE(e.syncro, syncro) << bus << ": the engine ran";
        EXPECT_FALSE(std::any_of(std::begin(e.outputBusReady), std::end(e.outputBusReady), [](bool r) { return r; }))
            << bus;
    }
}

TEST_F(UnitRender, ARenderCycleAllocatesNothing) {
    TonvaroAudioUnit& unit = makeUnit(true);
    TestHost& host = hostFor(unit);
    ASSERT_EQ(host.load(), unit::kNoError);
    playNote(unit, 1, 2);
    RenderEvent events[3];
    events[0].eventSampleTime = 10;
    events[0].parameter = {12, 0.4f, 0};
    events[0].next = &events[1];
    events[1].eventSampleTime = 10;
    events[1].eventType = RenderEventType::MIDI;
    events[1].midi = {0, 3, {0x90, 64, 100}};
    events[1].next = &events[2];
    events[2].eventSampleTime = 300;
    events[2].eventType = RenderEventType::ParameterRamp;
    events[2].parameter = {1028, 0.9f, 64};
    host.render(0, kFrames);  // first-render set-up outside the count

    AllocationCounter counter;
    for (int cycle = 0; cycle < 4; ++cycle) {
        host.advance(kFrames);
        events[0].eventSampleTime = int64_t(host.sampleTime) + 10;
        events[1].eventSampleTime = int64_t(host.sampleTime) + 10;
        events[2].eventSampleTime = int64_t(host.sampleTime) + 300;
        ASSERT_EQ(host.render(0, kFrames, events), unit::kNoError);
        for (int32_t bus = 1; bus < kOutputBusses; ++bus) ASSERT_EQ(host.render(bus, kFrames), unit::kNoError);
    }
    ASSERT_EQ(host.render(0, 4100, nullptr, true), unit::kNoError);
    EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
}  // namespace tonvaro::test
