#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

// The pads start, stop, re-align and feed the arpeggiator on the main thread
// while the render thread plays it stretch by stretch: every note it starts
// is also ended.
TEST(ArpeggiatorThreads, PlaysWhileThePadsStartStopAndEdit) {
    auto engine = std::make_unique<QBDSP>();
    QBDSP& e = *engine;
    e.init(2, 48000);
    e.kTIME = 6000;
    e.kCursorIncrementSteps = 512.0 / 6000.0;
    e.kCursorIncrementBeats = e.kCursorIncrementSteps / 4.0;
    e.partRecord(0).velocity = 100;
    std::atomic<int> ons{0}, offs{0};
    e._auMidiOutBlock = [&](int64_t, uint8_t, int, const uint8_t* bytes) {
        if ((bytes[0] & 0xF0) == 0x90) ons.fetch_add(1, std::memory_order_relaxed);
        if ((bytes[0] & 0xF0) == 0x80) offs.fetch_add(1, std::memory_order_relaxed);
        return 0;
    };
    QBARP& arp = *e.Arpeggiator;
    arp.selectPattern(0);

    std::atomic<bool> done{false};
    std::thread render([&] {
        int64_t time = 0;
        const auto stretch = [&] {
            e.currentSampleTime = time;
            arp.callback(512);
            e.sendAUEvents(time, 512);
            e.timelineBeatCursor += e.kCursorIncrementBeats;
            e.timelineBeatCursorLocal += e.kCursorIncrementBeats;
            for (one_voice& voice : e.tavVoice) voice.on = voice.armed = false;
            time += 512;
        };
        while (!done.load(std::memory_order_acquire)) stretch();
        stretch();  // takes the last stop
        e.sendAUEvents(time, 1u << 30);
    });
    for (int i = 0; i < 20000; ++i) {
        arp.play();
        arp.addNote(60 + i % 12);
        arp.addNote(72);
        arp.commitNewNotes();
        arp.setDivider(i % 2 ? 0.25f : 0.5f);
        arp.setGateScale(0.1f * float(i % 9));
        if (i % 5 == 0) arp.sync();
        if (i % 7 == 0) arp.removeAllNotesAndCommit();
        if (i % 3 == 0) arp.stop();
    }
    // However the threads interleaved, it plays before the last stop.
    arp.play();
    arp.replaceWithOneNoteAndCommit(64);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ons.load(std::memory_order_relaxed) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    arp.stop();
    done.store(true, std::memory_order_release);
    render.join();

    EXPECT_FALSE(arp.isRunning());
    EXPECT_GT(ons, 0);
    EXPECT_EQ(ons, offs);
}

}  // namespace
}  // namespace tonvaro
