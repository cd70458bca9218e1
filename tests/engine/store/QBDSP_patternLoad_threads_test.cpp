#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/engine/store/PatternEngineFixture.h"
#include "tests/support/FakeHost.h"

namespace tonvaro {
namespace {

class PatternLoadThreads : public test::PatternEngineTest {};

// The main thread loads one stored pattern after another into the
// background bank while the render thread renders and switches each in.
// Under ThreadSanitizer this shows that the loader meets the render thread
// only through the ready flag's release and acquire.
TEST_F(PatternLoadThreads, LoadedBanksAreCompleteWhenTheRenderThreadTakesThem) {
    QBDSP& e = *engine;
    for (int32_t slot : {1, 2}) {
        for (int s = 0; s < 16; ++s) e.partRecord(slot).notes[s] = one_note{};
        test::setNote(e, slot, 4 * slot, 30 + slot);
        e.setParameter(partParamAddress(slot, 28), float(8 + slot), 0);
        ASSERT_TRUE(e.savePattern(slot));
    }
    e.init(2, 48000);
    test::FakeHost host;
    host.giveMusicalContext = host.giveTransportState = host.giveMidiOutput = false;
    host.attach(e);
    // The first span sets the envelope grid, which the modulators' set-up
    // reads; spans of one size leave it as it is.
    host.render(e, 512, 512);

    std::atomic<bool> stop{false};
    std::thread renderer([&] {
        while (!stop.load(std::memory_order_relaxed)) host.render(e, 512, 512);
    });
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        // A loader waits until the last hand-over was taken.
        while (e.duduvaPatternReady.load(std::memory_order_acquire)) std::this_thread::yield();
        e.loadDuduvaPattern(1 + round % 2);
    }
    while (e.duduvaPatternReady.load(std::memory_order_acquire)) std::this_thread::yield();
    stop = true;
    renderer.join();

    const int32_t last = 1 + (kRounds - 1) % 2;
    EXPECT_EQ(e.patternNumber, last);
    EXPECT_TRUE(e.partRecord(last).notes[4 * last].on);
    EXPECT_EQ(e.partRecord(last).lastStep, 8 + last);
}

}  // namespace
}  // namespace tonvaro
