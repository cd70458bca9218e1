#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "app/engine/LinkTimingRecord.h"
#include "engine/core/QBParameters.h"
#include "engine/core/waitForRenderCycle.h"
#include "platform/link/LinkSession.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/support/AllocationCounter.h"

// The app's timeline: the app's own tempo through the Link session state,
// Link requests taken under a lock the render thread only tries, a peer's
// tempo, and MIDI clock.
namespace tonvaro {
namespace {

constexpr QBParam kTempo = 1038;

class AppTimelineTest : public test::AppAudioTest {
protected:
    // The session tempo as the audio thread sees it at the next block.
    double sessionTempoAtNextBlock() {
        const double tempo = host.linkRef().captureAudioState().tempo();
        host.linkRef().commitAudioState();
        return tempo;
    }
};

TEST_F(AppTimelineTest, ATempoSetOnTheMainThreadReachesLinkAtTheNextBlock) {
    // Through the queue (carried out on the render thread) and set directly
    // on the main thread while nothing renders.
    struct Case {
        const char* how;
        void (*set)(AppEngine&, float);
        float tempo;
    } cases[] = {
        {"queued", [](AppEngine& e, float t) { e.safeSetParameter(kTempo, t); }, 93},
        {"direct", [](AppEngine& e, float t) { e.setParameter(kTempo, t, 0); }, 141},
    };
    for (const Case& c : cases) {
        renderBlock();
        c.set(engine(), c.tempo);
        renderBlock();
        EXPECT_DOUBLE_EQ(sessionTempoAtNextBlock(), c.tempo) << c.how;
        EXPECT_DOUBLE_EQ(engine().currentTempo, c.tempo) << c.how;
    }
}

TEST_F(AppTimelineTest, ARequestWaitsWhileTheLockIsBusyAndIsNotLost) {
    renderBlock();
    host.linkTiming().requestTempo(77);
    std::promise<void> locked, release;
    std::thread holder([&] {
        std::lock_guard<std::mutex> lock(host.linkTiming().linkTimingLock);
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    renderBlock();
    EXPECT_DOUBLE_EQ(engine().currentTempo, 120.0) << "the render thread never waits for the lock";
    release.set_value();
    holder.join();
    renderBlock();
    EXPECT_DOUBLE_EQ(engine().currentTempo, 77.0);
    renderBlock();
    EXPECT_DOUBLE_EQ(engine().currentTempo, 77.0) << "a request is taken once";
}

TEST_F(AppTimelineTest, APeersTempoChangeReachesTheEngine) {
    renderBlock();
    // A peer's change arrives in the shared session state, outside the audio thread.
    host.linkRef().setTempoFromOutside(133, now);
    for (int block = 0; block < 500 && engine().currentTempo != 133.0; ++block) {
        renderBlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_DOUBLE_EQ(engine().currentTempo, 133.0);
    EXPECT_DOUBLE_EQ(engine().patternParams.tempo, 120.0) << "the pattern keeps its own stored tempo";
}

TEST_F(AppTimelineTest, TheStartBeatMapsToTheBlockAndTheCursorFollowsLink) {
    host.linkTiming().requestBeat(-0.004);
    engine().safeSetTimeline(-0.004);
    renderBlock();
    // 256 frames at 120 BPM and 48 kHz are 0.010667 beats.
    const double beatsPerBlock = 120.0 / 60.0 * kBlock / kRate;
    EXPECT_NEAR(engine().timelineBeatCursor, -0.004 + beatsPerBlock, 1e-6);
    for (int i = 0; i < 99; ++i) renderBlock();
    EXPECT_NEAR(engine().timelineBeatCursor, -0.004 + 100 * beatsPerBlock, 1e-5);
    EXPECT_NEAR(host.linkRef().beatAtTime(now, 4.0), engine().timelineBeatCursor, 1e-4);
}

TEST_F(AppTimelineTest, APatternSwitchKeepsATempoThatLinkLeads) {
    const auto rows = QBPatternParameterList();
    size_t tempoRow = 0;
    while (rows[tempoRow].number != int32_t(kTempo)) ++tempoRow;
    struct Case {
        bool peers;
        float tempo;
        int32_t pattern;
    } cases[] = {{true, 97, 4096}, {false, 103, 4097}};
    for (auto [peers, tempo, pattern] : cases) {
        host.linkTiming().linkConnected = peers;
        renderBlock();
        engine().loadDuduvaPattern(pattern);
        engine().duduvaPatternSettings.values[tempoRow] = tempo;
        engine().duduvaPatternSettings.present |= 1u << tempoRow;
        renderBlock();
        renderBlock();
        EXPECT_FLOAT_EQ(engine().patternParams.tempo, tempo) << "peers " << peers;
        EXPECT_DOUBLE_EQ(engine().currentTempo, peers ? 120.0 : tempo) << "peers " << peers;
        EXPECT_DOUBLE_EQ(sessionTempoAtNextBlock(), peers ? 120.0 : tempo) << "peers " << peers;
        EXPECT_FALSE(engine().denyTempoChange);
    }
}

TEST_F(AppTimelineTest, ANewOutputLatencyMovesTheBeatsOnlyWithPeers) {
    // 0.1 s more latency is 0.2 beat at 120 BPM: with peers the beats move to
    // stay heard with theirs; alone the output goes on where it was.
    const double beatsPerBlock = 120.0 / 60.0 * kBlock / kRate;
    const auto step = uint64_t(std::llround(0.1 * host.linkTiming().hostTicksPerSecond));
    uint64_t latency = 0;
    for (bool peers : {false, true, false}) {
        host.linkTiming().linkConnected = peers;
        renderBlock();
        const double before = engine().timelineBeatCursor;
        latency += step;
        host.linkTiming().setOutputLatency(latency);
        renderBlock();
        EXPECT_NEAR(engine().timelineBeatCursor - before - beatsPerBlock, peers ? 0.2 : 0.0, 1e-5) << "peers " << peers;
        renderBlock();
        EXPECT_NEAR(engine().timelineBeatCursor - before - 2 * beatsPerBlock, peers ? 0.2 : 0.0, 1e-5)
            << "peers " << peers << ": moved once";
    }
}

TEST_F(AppTimelineTest, TempoLockKeepsTheTempoUntilReapplied) {
    renderBlock();
    engine().globals.STempoLock = 1;
    engine().safeSetParameter(kTempo, 88);
    renderBlock();
    EXPECT_DOUBLE_EQ(engine().currentTempo, 120.0);
    EXPECT_FLOAT_EQ(engine().patternParams.tempo, 88.0f);
    engine().globals.STempoLock = 0;
    engine().safeReapplyParameter(kTempo);
    renderBlock();
    EXPECT_DOUBLE_EQ(engine().currentTempo, 88.0);
}

TEST_F(AppTimelineTest, AnExportRunsAtItsOwnTempoWhateverLinkSays) {
    renderBlock();
    host.linkRef().setTempoFromOutside(150, now);
    engine().safeSetTimeline(0);
    exportingAudio = 1;
    engine().renderAppBlock(kBlock, std::nullopt);
    exportingAudio = 0;
    EXPECT_EQ(engine().currentSampleTime, 0) << "an export renders at host time 0";
    EXPECT_NEAR(engine().timelineBeatCursor, 120.0 / 60.0 * kBlock / kRate, 1e-9);
}

// MIDI clock at 100 BPM: 24 clocks a beat, 25 ms apart.
class MidiClockTest : public AppTimelineTest {
protected:
    static constexpr uint64_t kClockTicks = 25'000'000;
    void SetUp() override { engine().globals.SMidiClockSync = 1; }
    void TearDown() override {
        engine().midiClock.handleMidiClock(0xFC, now);
        midiClockDetected = false;
    }
    // A start, the first clock and `more` clocks after it; the last at `now`.
    void startAndClock(int more) {
        engine().midiClock.handleMidiClock(0xFA, now);
        for (int i = 0; i <= more; ++i) {
            now += kClockTicks;
            engine().midiClock.handleMidiClock(0xF8, now);
        }
    }
};

TEST_F(MidiClockTest, TheTempoIsHeldToWhatAPatternCanPlay) {
    struct Case {
        const char* what;
        uint64_t ticksBetweenClocks;
        double tempo;
    } cases[] = {
        {"clocks in a burst, a microsecond apart", 1'000, 999.0},
        {"a clock every ten seconds", 10'000'000'000, 20.0},
        {"a clock every 25 ms", kClockTicks, 100.0},
    };
    for (const Case& c : cases) {
        MidiClockFollower fresh(engine());
        for (int i = 0; i <= 64; ++i) fresh.handleMidiClock(0xF8, now + uint64_t(i) * c.ticksBetweenClocks);
        EXPECT_NEAR(fresh.clockTempo(), c.tempo, 1e-3) << c.what;
    }
}

TEST_F(MidiClockTest, TheTempoIsMeasuredOverThirtyTwoClocks) {
    struct Case {
        int clocks;
        double tempo;
    } cases[] = {{31, 97.0}, {32, 100.0}, {64, 100.0}};  // the ring starts at zero
    for (const Case& c : cases) {
        engine().midiClock.handleMidiClock(0xFC, now);
        midiClockDetected = false;
        MidiClockFollower fresh(engine());
        // The follower of the engine keeps its ring; measure with a fresh one too.
        for (int i = 0; i <= c.clocks; ++i) fresh.handleMidiClock(0xF8, now + uint64_t(i) * kClockTicks);
        EXPECT_NEAR(std::round(fresh.clockTempo()), c.tempo, 1e-9) << c.clocks << " clocks";
    }
    startAndClock(32);
    renderBlock();
    EXPECT_TRUE(midiClockDetected);
    EXPECT_DOUBLE_EQ(engine().currentTempo, 100.0);
}

TEST_F(MidiClockTest, TheTimelineEndsEachBlockWhereTheClockSays) {
    startAndClock(32);
    const uint64_t lastClock = now;
    renderBlock();
    // The last clock stands at 32 / 24 beats; the block ends 256 frames later.
    const double blockSeconds = kBlock / kRate;
    EXPECT_NEAR(engine().timelineBeatCursor, 32.0 / 24.0 + blockSeconds * 100.0 / 60.0, 1e-4);
    EXPECT_EQ(engine().playMode & 1, 1);

    // A clock that slows down never moves the end of a block back.
    const double reached = engine().timelineBeatCursor;
    engine().globals.SMidiClockInLatency = 0.3f;
    now = lastClock;
    renderBlock();
    EXPECT_GE(engine().timelineBeatCursor, reached);
    engine().globals.SMidiClockInLatency = 0;
}

TEST_F(MidiClockTest, AContinueResumesAtTheSongPosition) {
    engine().midiClock.songPosition(16);  // four beats
    engine().midiClock.handleMidiClock(0xFB, now);
    now += kClockTicks;
    engine().midiClock.handleMidiClock(0xF8, now);
    renderBlock();
    EXPECT_NEAR(engine().timelineBeatCursor, 96.0 / 24.0 - 0.01, 1e-6);
}

TEST_F(AppTimelineTest, ABlockAllocatesNothing) {
    host.linkTiming().requestBeat(-0.004);
    engine().safeSetTimeline(-0.004);
    engine().safeSetParameter(kTempo, 101);
    renderBlock();
    test::AllocationCounter allocations;
    for (int i = 0; i < 200; ++i) renderBlock();
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tonvaro
