/*
 * Checks the scripted host used by the engine tests. Values are set on the host, attach() gives
 * the engine its callbacks, and calls through the engine must return those values, or record the
 * MIDI sent, without allocating.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/AllocationCounter.h"
#include "tests/support/FakeHost.h"

namespace tonvaro {
namespace {

TEST(FakeHost, BlocksReportTheScriptAndMayBeAbsent) {
    auto engine = std::make_unique<QBDSP>();
    test::FakeHost host;
    host.tempo = 97.5;
    host.beatPosition = 3.25;
    host.transportFlags = kTransportMoving | kTransportCycling;
    host.cycleEndBeat = 8;
    host.attach(*engine);

    // Counting starts after attach(), so it covers just the three calls.
    test::AllocationCounter allocations;
    double tempo = 0, beat = 0, cycleEnd = 0;
    uint32_t flags = 0;
    // Null stands for a value the caller does not want.
    ASSERT_TRUE(engine->_musicalContext(&tempo, nullptr, nullptr, &beat, nullptr, nullptr));
    ASSERT_TRUE(engine->_auTransportState(&flags, nullptr, nullptr, &cycleEnd));
    const uint8_t noteOn[3] = {0x91, 60, 100};
    engine->_auMidiOutBlock(128, 1, 3, noteOn);
    EXPECT_EQ(allocations.count(), 0u);

    EXPECT_EQ(tempo, 97.5);
    EXPECT_EQ(beat, 3.25);
    EXPECT_EQ(flags, uint32_t(kTransportMoving | kTransportCycling));
    EXPECT_EQ(cycleEnd, 8.0);
    ASSERT_EQ(host.midiCount, 1);
    EXPECT_EQ(host.midi[0].sampleTime, 128);
    EXPECT_EQ(host.midi[0].bytes[1], 60);

    // Attaching a host that offers nothing must also clear the callbacks left by the first one.
    test::FakeHost bare;
    bare.giveMusicalContext = bare.giveTransportState = bare.giveMidiOutput = false;
    bare.attach(*engine);
    EXPECT_FALSE(engine->_musicalContext);
    EXPECT_FALSE(engine->_auTransportState);
    EXPECT_FALSE(engine->_auMidiOutBlock);
}

}  // namespace
}  // namespace tonvaro
