#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "plugin/TonvaroAudioUnit.h"
#include "plugin/lv2/Lv2PortLayout.h"
#include "tests/plugin/lv2/FactoryPatternInUserSlots.h"
#include "tests/plugin/lv2/LilvHost.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {
namespace {

constexpr uint32_t kBlock = 256;
constexpr float kAudible = 1e-3f;
// The downbeat must sound within 10 ms of the transport start.
constexpr int64_t kDownbeatWindow = int64_t(LilvHost::kSampleRate / 100);

// A host driving the multi-output plug-in through program changes and its
// transport, with a worker it runs between blocks like a host's worker
// thread. User slots hold factory pattern A01, whose first step sounds. The
// plug-in reads the user patterns once per process, at its first instance,
// so each test runs in its own process (as ctest runs them).
class Lv2Playback : public ::testing::Test {
protected:
    void SetUp() override { putFactoryPatternInUserSlots({5, 133}); }

    LilvHost::Instance& load(bool withWorker = true) {
        LilvHost::Instance* in = host.instantiate(lv2::kMultiOutputBuild.uri, true, withWorker);
        if (!in) throw std::runtime_error("the plug-in did not instantiate");
        lilv_instance_activate(in->instance);
        return *in;
    }

    // Runs stopped blocks, the worker after each, so that requests are done.
    void runStopped(LilvHost::Instance& in, int blocks) {
        for (int b = 0; b < blocks; ++b) {
            host.run(in, kBlock);
            host.runWorker(in);
        }
    }

    void sendMidi(LilvHost::Instance& in, std::vector<std::vector<uint8_t>> messages) {
        host.clearEvents(in);
        for (auto& m : messages) host.addMidi(0, m);
        runStopped(in, 4);
    }

    // Starts the transport at frame 0 the way `start` adds its position,
    // then renders; the first audible frame counted from the start.
    template <typename Start>
    std::optional<int64_t> firstSoundAfterStart(LilvHost::Instance& in, Start start, int blocks = 40) {
        host.clearEvents(in);
        start();
        for (int b = 0; b < blocks; ++b) {
            host.run(in, kBlock);
            for (uint32_t f = 0; f < kBlock; ++f) {
                if (std::abs(in.audio[0][f]) > kAudible || std::abs(in.audio[1][f]) > kAudible)
                    return int64_t(b) * kBlock + f;
            }
            host.clearEvents(in);
        }
        return std::nullopt;
    }

    // A silent block with the transport stopped: the pattern did not start by itself.
    bool silentWhileStopped(LilvHost::Instance& in) {
        host.clearEvents(in);
        host.run(in, kBlock);
        for (uint32_t f = 0; f < kBlock; ++f)
            if (std::abs(in.audio[0][f]) > kAudible) return false;
        return true;
    }

    files::ScratchDataRoot root;
    LilvHost host;
};

// Program change n with bank select b opens user pattern n + 128 b; the
// worker loads it while the transport stands, and play starts on its downbeat.
TEST_F(Lv2Playback, AUserPatternChosenWhileStoppedPlaysFromItsDownbeat) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> messages;
    };
    const Case cases[] = {
        {"program 5", {{0xC0, 5}}},
        {"bank 1, program 5", {{0xB0, 0, 0}, {0xB0, 32, 1}, {0xC0, 5}}},
    };
    for (const Case& c : cases) {
        LilvHost::Instance& in = load();
        runStopped(in, 2);
        EXPECT_TRUE(silentWhileStopped(in)) << c.name << ": the initial pattern is empty";
        sendMidi(in, c.messages);
        EXPECT_TRUE(silentWhileStopped(in)) << c.name;
        const auto onset = firstSoundAfterStart(in, [&] { host.addPosition(0, 120.0f, 0.0f, 1.0f); });
        ASSERT_TRUE(onset) << c.name << ": the chosen pattern never sounded";
        EXPECT_LT(*onset, kDownbeatWindow) << c.name;
    }
}

// A host without bars and beats (JACK transport without a timebase master)
// that sent no position while stopped: its first start at frame 0 still
// has the downbeat, as does a start after positions while stopped.
TEST_F(Lv2Playback, TheFirstStartWithoutAPriorPositionHasTheDownbeat) {
    for (bool positionWhileStopped : {false, true}) {
        LilvHost::Instance& in = load();
        sendMidi(in, {{0xC0, 5}});
        if (positionWhileStopped) {
            host.clearEvents(in);
            host.addFramePosition(0, 0, 0.0f);
            runStopped(in, 8);
        } else {
            runStopped(in, 200);  // the engine's own clock runs on meanwhile
        }
        const auto onset = firstSoundAfterStart(in, [&] { host.addFramePosition(0, 0, 1.0f); });
        ASSERT_TRUE(onset) << positionWhileStopped;
        EXPECT_LT(*onset, kDownbeatWindow) << positionWhileStopped;
    }
}

// A host that sends its first position only when its transport rolls (as
// jalv forwards JACK's, with bars and beats only when a timebase master
// gives them), its frame already one period past zero: the first start at
// bar 0 still has the downbeat, at periods short and long and when the
// host's tempo is not the pattern's.
TEST_F(Lv2Playback, TheFirstStartReportedAPeriodLateHasTheDownbeat) {
    struct Case {
        uint32_t period;
        std::optional<float> bpm;  // bars and beats at this tempo, else the frame alone
    };
    const Case cases[] = {{256, std::nullopt}, {1024, std::nullopt}, {4096, std::nullopt}, {8192, std::nullopt},
                          {1024, 120.0f},      {4096, 120.0f},       {4096, 170.0f},       {8192, 90.0f}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.period) + (c.bpm ? " with bars at " + std::to_string(*c.bpm) : "");
        LilvHost::Instance& in = load();
        sendMidi(in, {{0xC0, 5}});
        runStopped(in, 20);
        host.clearEvents(in);
        host.addTransportPosition(0, c.period, 1.0f, c.bpm);
        std::optional<int64_t> onset;
        std::vector<float> out;
        for (int64_t done = 0; done < int64_t(LilvHost::kSampleRate); done += c.period) {
            host.run(in, c.period);
            host.clearEvents(in);
            out.insert(out.end(), in.audio[0].begin(), in.audio[0].begin() + c.period);
        }
        for (std::size_t f = 0; f < out.size() && !onset; ++f)
            if (std::abs(out[f]) > kAudible) onset = int64_t(f);
        ASSERT_TRUE(onset) << name << ": the pattern never sounded";
        EXPECT_LT(*onset, kDownbeatWindow) << name;
    }
}

// The notes the sequencer plays go out on the MIDI output of their part, at
// the frame where they sound (before the limiter's look-ahead).
TEST_F(Lv2Playback, SequencedNotesLeaveOnTheirPartsMidiOutputAtTheirFrame) {
    LilvHost::Instance& in = load();
    sendMidi(in, {{0xC0, 5}});
    host.clearEvents(in);
    host.addPosition(0, 120.0f, 0.0f, 1.0f);
    host.run(in, kBlock);
    std::vector<LilvHost::SentMidi> noteOns;
    for (const auto& m : host.sentMidi(in))
        if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) noteOns.push_back(m);
    ASSERT_FALSE(noteOns.empty());
    // Step 0 sounds at the start frame.
    const int64_t downbeat = 0;
    for (const auto& m : noteOns) {
        EXPECT_NEAR(double(m.frame), double(downbeat), 1.0);
        EXPECT_EQ(m.output, uint32_t(m.bytes[0] & 0x0F)) << "a part's notes leave on its own output";
    }
    const float* out = in.audio[0].data();
    int64_t onset = -1;
    for (uint32_t f = 0; f < kBlock && onset < 0; ++f)
        if (std::abs(out[f]) > kAudible) onset = f;
    EXPECT_GE(onset, downbeat + int64_t(TonvaroAudioUnit::kLimiterLatencyFrames));
}

// Without the host's worker nothing loads on the audio thread.
TEST_F(Lv2Playback, WithoutAWorkerTheProgramChangeLoadsNothing) {
    LilvHost::Instance& in = load(false);
    sendMidi(in, {{0xC0, 5}});
    const auto onset = firstSoundAfterStart(in, [&] { host.addPosition(0, 120.0f, 0.0f, 1.0f); }, 20);
    EXPECT_FALSE(onset);
}

}  // namespace
}  // namespace tonvaro::test
