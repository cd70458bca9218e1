#include <gtest/gtest.h>

#include "engine/core/RenderEvent.h"
#include "tests/engine/store/PatternEngineFixture.h"

namespace tonvaro {
namespace {

using ProgramChangeTest = test::PatternEngineTest;

// With no front panel to open it, a program change's pattern is loaded into
// the background bank by the main thread and queued for the switch.
TEST_F(ProgramChangeTest, WithoutAPanelTheMainThreadLoadsAndQueuesThePattern) {
    QBDSP& e = *engine;
    e.drainPanelRequests(nullptr);
    RenderEvent event;
    event.eventType = RenderEventType::MIDI;
    event.midi.length = 2;
    event.midi.data[0] = 0xC0;
    event.midi.data[1] = 7;
    e.handleOneEvent(event);
    EXPECT_FALSE(e.duduvaPatternReady.load());  // nothing loads on the render thread

    e.drainPanelRequests(nullptr);
    EXPECT_TRUE(e.duduvaPatternReady.load());
    EXPECT_EQ(e.duduvaPatternNumber, 7);
    EXPECT_EQ(e.goToPattern, 7);
}

}  // namespace
}  // namespace tonvaro
