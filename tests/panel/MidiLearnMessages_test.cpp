#include <gtest/gtest.h>

#include "panel/MidiLearnMessages.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

constexpr int32_t kCutoff = 12;  // "Filter Cutoff" of the current part

class MidiLearnMessages : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        unit_ = &makeUnit();
        host_ = &hostFor(*unit_);
        ASSERT_EQ(host_->load(), 0);
    }
    QBDSP& engine() { return engineOf(*unit_); }
    void sendController(uint8_t controller, uint8_t value) {
        RenderEvent event;
        event.eventSampleTime = int64_t(host_->sampleTime);
        event.eventType = RenderEventType::MIDI;
        event.midi = {0, 3, {0xB0, controller, value}};
        host_->render(0, 256, &event);
        host_->advance(256);
    }

    TonvaroAudioUnit* unit_ = nullptr;
    TestHost* host_ = nullptr;
};

TEST_F(MidiLearnMessages, ArmingShowsTheFirstMappedController) {
    EXPECT_EQ(mappedControllerText(engine(), kCutoff), "Midi Learn CC: 74");  // the default map

    engine().midimap[74] = 0;
    EXPECT_EQ(mappedControllerText(engine(), kCutoff), "Midi Learn CC: N/A");
    engine().midimap[0] = kCutoff;  // controller 0 is never a learned one
    EXPECT_EQ(mappedControllerText(engine(), kCutoff), "Midi Learn CC: N/A");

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
