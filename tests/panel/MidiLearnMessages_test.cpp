/*
 * Checks the text shown for learning a MIDI controller: first what the engine's controller map
 * says about a parameter, then what a pending learn reports. The map is edited directly in the
 * hosted engine, while the pending learn is fed a controller message through the fixture.
 */
#include <gtest/gtest.h>

#include "panel/MidiLearnMessages.h"
#include "tests/panel/HostedUnitFixture.h"

namespace tonvaro::test {
namespace {

constexpr int32_t kCutoff = 12;  // "Filter Cutoff" of the current part

class MidiLearnMessages : public HostedUnitTest {};

TEST_F(MidiLearnMessages, ArmingShowsTheFirstMappedController) {
    EXPECT_EQ(mappedControllerText(engine(), kCutoff), "Midi Learn CC: 74");  // the default map

    engine().midimap[74] = 0;
    EXPECT_EQ(mappedControllerText(engine(), kCutoff), "Midi Learn CC: N/A");
    engine().midimap[0] = kCutoff;  // controller 0 is never a learned one
    EXPECT_EQ(mappedControllerText(engine(), kCutoff), "Midi Learn CC: N/A");

    // The suffix comes from midimaptypes at the same controller index: type 1 reads [ofs] and type
    // 2 reads [2's].
    engine().midimap[30] = 0x8001;
    engine().midimaptypes[30] = 1;
    engine().midimap[31] = 0x8013;
    engine().midimaptypes[31] = 2;
    EXPECT_EQ(mappedControllerText(engine(), 0x8001), "Midi Learn CC: 30 [ofs]");
    EXPECT_EQ(mappedControllerText(engine(), 0x8013), "Midi Learn CC: 31 [2's]");
}

TEST_F(MidiLearnMessages, APendingLearnShowsTheControllerThatArrived) {
    engine().startMidiLearn(kCutoff);
    EXPECT_FALSE(caughtControllerText(engine()));
    sendController(21, 90);
    EXPECT_EQ(caughtControllerText(engine()), "Midi Learn CC: 21");
}

}  // namespace
}  // namespace tonvaro::test
