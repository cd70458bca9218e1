#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/store/PatternFiles.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

using RequestCarrying = UnitTest;

RenderEvent programChange(int64_t time, uint8_t program) {
    RenderEvent event;
    event.eventSampleTime = time;
    event.eventType = RenderEventType::MIDI;
    event.midi.length = 2;
    event.midi.data[0] = 0xC0;
    event.midi.data[1] = program;
    return event;
}

// The render thread takes program changes while a host's worker thread
// carries out the loads they post. Under ThreadSanitizer this shows the
// hand-over between the worker's loads and the render thread is free of
// races; in any build, every request is carried out and the last program
// is the one queued.
TEST_F(RequestCarrying, AWorkerLoadsProgramChangesWhileTheUnitRenders) {
    for (int slot : {1, 2}) ASSERT_TRUE(PatternFiles::writeUserPattern(slot, {{"XNAM", "slot"}, {"XBPM", 90.0 + slot}}));
    TonvaroAudioUnit& unit = makeUnit();
    TestHost& host = hostFor(unit);
    ASSERT_EQ(host.load(), 0);

    std::atomic<bool> rendering{true};
    std::thread renderer([&] {
        for (int block = 0; block < 400; ++block) {
            const RenderEvent change = programChange(int64_t(host.sampleTime), uint8_t(1 + (block / 10) % 2));
            host.render(0, 256, block % 10 == 0 ? &change : nullptr);
            host.advance(256);
        }
        rendering.store(false);
    });
    std::thread worker([&] {
        while (rendering.load()) {
            if (unit.hasDeferredWork()) unit.performDeferredWork();
            std::this_thread::yield();
        }
    });
    renderer.join();
    worker.join();

    unit.performDeferredWork();
    EXPECT_FALSE(unit.hasDeferredWork());
    QBDSP& e = engineOf(unit);
    EXPECT_EQ(int32_t(e.goToPattern), 2) << "the last program change (block 390) asked for slot 2";
}

}  // namespace
}  // namespace tonvaro::test
