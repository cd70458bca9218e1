#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/engine/render/RenderSession.h"

namespace tonvaro {
namespace {

// The render thread plays while the main thread works the front panel's
// plain fields and hands over one pattern after another through the
// background bank. Under ThreadSanitizer this shows that the two threads
// meet only through the shared fields and the ready flag's release and
// acquire.
TEST(RenderThreads, PanelFieldsAndPatternHandOverWhileRendering) {
    test::RenderSession s(false);
    QBDSP& e = s.e();
    e.setParameter(1038, 480, 0);  // a bar every 24000 frames
    s.startAt(0);

    std::atomic<bool> stop{false};
    std::thread renderer([&] {
        while (!stop.load(std::memory_order_relaxed)) s.host.render(e, 512, 512);
    });

    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        // A loader waits until the last hand-over was taken; only then is the
        // bank that PS does not name free to fill.
        while (e.duduvaPatternReady.load(std::memory_order_acquire)) std::this_thread::yield();
        one_part_param& background = e.partRecord(0, 1);
        background.lastStep = 1 + round;
        background.notes[round].on = true;
        e.duduvaPatternNumber = round;
        e.goToPattern = round;
        e.duduvaPatternReady.store(true, std::memory_order_release);

        e.muteCommand = (round % 3) << 16 | 1 << round;
        e.patternParams.jumpmask[round] = uint8_t(round & 1);
        e.curPage = round & 1;
        e.LoopStart = round % 3;
        e.LoopEnd = 1;
        e.playMode = round % 4 == 3 ? 0 : 1;  // some switches happen while stopped
    }
    while (e.duduvaPatternReady.load(std::memory_order_acquire)) std::this_thread::yield();
    stop = true;
    renderer.join();

    EXPECT_EQ(e.patternChanged, kRounds);
    EXPECT_EQ(e.patternNumber, kRounds - 1);
    EXPECT_EQ(e.partRecord(0).lastStep, kRounds);
}

}  // namespace
}  // namespace tonvaro
