#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/engine/AppEngine.h"
#include "app/audio/TAVAudio.h"
#include "app/engine/LinkTimingRecord.h"
#include "platform/ui/MainThreadQueue.h"
#include "platform/files/ScratchDataRoot.h"

// Tempo and beat requests from the main thread, MIDI clock from the MIDI
// thread and the render thread's blocks, all at once: no data race, and the
// last request is the one that holds.
namespace tonvaro {
namespace {

// Waits for a condition for at most ten seconds (sanitizer builds are slow).
template <typename Condition>
void waitUntil(Condition done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(LinkTimingThreads, RequestsAndClockReachTheRenderThreadWithoutARace) {
    files::ScratchDataRoot root;
    ui::MainThreadQueue queue;
    TAVAudio host(queue, 48000);
    AppEngine& engine = host.engine();
    engine.globals.SMidiClockSync = 1;
    std::atomic<bool> done{false};
    std::thread render([&] {
        float left[256], right[256];
        float* channels[2] = {left, right};
        uint64_t now = 1'000'000'000;
        while (!done.load()) {
            host.render({channels, 256, now});
            now += 5'333'333;
        }
    });
    std::thread midi([&] {
        // A running clock at 100 BPM hands its positions to the render thread.
        engine.midiClock.handleMidiClock(0xFA, 0);
        for (uint64_t i = 1; i <= 2000; ++i) engine.midiClock.handleMidiClock(0xF8, i * 25'000'000);
    });
    for (int i = 0; i < 2000; ++i) {
        host.linkTiming().requestTempo(80 + i % 40);
        host.linkTiming().requestBeat(double(i));
    }
    midi.join();
    // Once the render thread follows the clock, a stop hands the tempo back to Link.
    waitUntil([] { return midiClockDetected.load(); });
    engine.midiClock.handleMidiClock(0xFC, uint64_t(2001) * 25'000'000);
    host.linkTiming().requestTempo(99);
    waitUntil([&] { return engine.currentTempo == 99.0; });
    done = true;
    render.join();
    EXPECT_DOUBLE_EQ(engine.currentTempo, 99.0);
    EXPECT_NEAR(engine.midiClock.clockTempo(), 100.0, 1e-3);
}

}  // namespace
}  // namespace tonvaro
