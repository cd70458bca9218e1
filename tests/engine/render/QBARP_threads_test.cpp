#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/render/QBARP.h"

namespace tonvaro {
namespace {

// The pads edit and commit held notes on the main thread while the render
// thread takes them over block by block: every set the render side sees must
// be one the main thread committed whole.
TEST(ArpeggiatorThreads, RenderSideSeesOnlyWholeCommittedSets) {
    auto engine = std::make_unique<QBDSP>();
    QBARP arp(engine.get());
    arp.play();
    arp.takeRequests();

    constexpr int kCommits = 20000;
    std::atomic<bool> done{false};
    bool wholeSets = true;
    std::thread render([&] {
        while (!done.load(std::memory_order_acquire)) {
            arp.takeRequests();
            const int count = arp.activeCount;
            if (count == 0) continue;
            const int root = arp.activeNotes[0];
            wholeSets &= count == 3 && arp.activeNotes[1] == root + 4 && arp.activeNotes[2] == root + 7 &&
                         arp.activeNotes[3] == -1;
        }
    });
    for (int i = 0; i < kCommits; ++i) {
        arp.removeAllNotes();
        const int root = i % 100;
        for (int n : {root + 7, root, root + 4}) arp.addNote(n);
        arp.commitNewNotes();
    }
    done.store(true, std::memory_order_release);
    render.join();
    arp.takeRequests();

    EXPECT_TRUE(wholeSets);
    EXPECT_EQ(arp.activeNotes[0], (kCommits - 1) % 100);
}

}  // namespace
}  // namespace tonvaro
