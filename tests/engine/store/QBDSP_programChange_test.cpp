#include <gtest/gtest.h>

#include "platform/unit/RenderEvent.h"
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

// Two program changes drained together while the render thread finishes a
// swap between them: the first waits for the swap, the second finds it over.
// The newer one must win; the waiting older load is dropped, not replayed.
TEST_F(ProgramChangeTest, AnOlderLoadDeferredDuringASwapNeverOverridesANewerOne) {
    QBDSP& e = *engine;
    e.drainPanelRequests(nullptr);
    e.duduvaSwapping.store(true);
    e.performEngineRequest({PanelRequestKind::LoadPattern, 5}, nullptr);
    EXPECT_TRUE(e.hasPanelRequests());  // the load waits for the swap to end
    e.duduvaSwapping.store(false);
    e.performEngineRequest({PanelRequestKind::LoadPattern, 7}, nullptr);

    e.drainPanelRequests(nullptr);
    EXPECT_FALSE(e.hasPanelRequests());
    EXPECT_EQ(e.duduvaPatternNumber, 7);
    EXPECT_EQ(e.goToPattern, 7);
}

}  // namespace
}  // namespace tonvaro
