#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/link/LinkSession.h"
#include "platform/time/HostTime.h"
#include "platform/ui/MainThreadQueue.h"

// The Link session, never enabled here (no network): the audio thread's
// state, a change made outside it, and events reaching the main thread.
namespace tonvaro::link {
namespace {

using namespace std::chrono_literals;

constexpr double kQuantum = 4;

TEST(LinkSession, TheAudioStateMapsBeatsToHostTime) {
    ui::MainThreadQueue queue;
    LinkSession session(120, queue);
    EXPECT_FALSE(session.isConnected());
    const uint64_t t = hosttime::now();
    auto& state = session.captureAudioState();
    EXPECT_DOUBLE_EQ(state.tempo(), 120);
    state.requestBeatAtTime(2.0, t, kQuantum);
    EXPECT_NEAR(state.beatAtTime(t, kQuantum), 2.0, 1e-9) << "alone, a request maps exactly";
    EXPECT_NEAR(state.beatAtTime(t + 500'000'000, kQuantum), 3.0, 1e-5) << "half a second at 120 BPM";
    EXPECT_NEAR(double(state.timeAtBeat(4.0, kQuantum)), double(t + 1'000'000'000), 1000.0);
    state.setTempo(90, t);
    EXPECT_NEAR(state.beatAtTime(t, kQuantum), 2.0, 1e-6) << "a tempo change keeps the beat at its time";
    session.commitAudioState();
    EXPECT_DOUBLE_EQ(session.captureAudioState().tempo(), 90);
    session.commitAudioState();
}

TEST(LinkSession, AChangeFromOutsideReachesTheAudioStateAndTheMainThread) {
    ui::MainThreadQueue queue;
    LinkSession session(120, queue);
    double told = 0;
    session.setTempoHandler([&](double bpm) { told = bpm; });
    session.setTempoFromOutside(133, hosttime::now());
    double seen = 0;
    for (auto waited = 0ms; waited < 2s && (seen != 133 || told != 133); waited += 1ms) {
        seen = session.captureAudioState().tempo();
        session.commitAudioState();
        queue.drain();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_DOUBLE_EQ(seen, 133);
    EXPECT_DOUBLE_EQ(told, 133) << "the tempo event is run by the main thread's queue";
}

TEST(MainThreadQueue, RunsTasksInOrderOnDrain) {
    ui::MainThreadQueue queue;
    std::vector<int> ran;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) queue.post([&ran, i] { ran.push_back(i); });
    });
    poster.join();
    EXPECT_TRUE(ran.empty());
    queue.post([&] { queue.post([&] { ran.push_back(9); }); });
    EXPECT_EQ(queue.drain(), 4u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.drain(), 1u) << "a task posted by a task runs at the next drain";
    EXPECT_EQ(ran.back(), 9);
}

}  // namespace
}  // namespace tonvaro::link
