/*
 * Checks the audio outputs from open() through start() to close(), with a renderer that records
 * what it is asked for. The output calls render() while the test waits on an atomic count, which
 * also makes the recorded blocks readable. The null output checks block sizes and time stamps
 * exactly; ALSA and JACK are checked as far as the machine allows, and tests that lack a device or
 * server are skipped. The last test stops a JACK server of its own to see the loss reported.
 */
#include <gtest/gtest.h>

#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/JackAudioOutput.h"
#include "platform/time/HostTime.h"
#include "tests/support/JackTestClient.h"
#include "tests/support/PrivateJackServer.h"

// The audio outputs: blocks of at most 4096 frames stamped with their host
// time, the granted rate and period, a failed device with its reason, and
// JACK ports that carry what the renderer wrote.
namespace tonvaro::audio {
namespace {

using namespace std::chrono_literals;

// Writes a constant into every block and keeps the first blocks' sizes and
// stamps in room reserved beforehand.
class ProbeRenderer : public AudioRenderer {
public:
    struct Block {
        uint32_t frames = 0;
        uint64_t hostTime = 0;
    };
    void render(const AudioBlock& block) override {
        for (int c = 0; c < kOutputChannels; ++c) std::fill(block.channels[c], block.channels[c] + block.frames, 0.25f);
        // render() is the sole writer of the count, so a relaxed read is enough here. The release
        // store below publishes the block written just before it.
        const size_t n = count.load(std::memory_order_relaxed);
        // Later blocks are counted but not kept, so render() never allocates or writes past the
        // array.
        if (n < blocks.size()) blocks[n] = {block.frames, block.hostTime};
        count.store(n + 1, std::memory_order_release);
    }
    bool waitFor(size_t n) const {
        for (auto waited = 0ms; waited < 5s; waited += 1ms) {
            // The acquire pairs with the release in render(): once n is reached, the first n
            // blocks, up to 64, can be read while rendering goes on.
            if (count.load(std::memory_order_acquire) >= n) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    std::array<Block, 64> blocks{};
    std::atomic<size_t> count{0};
};

TEST(NullAudioOutput, StampsBlocksWithTheSampleClock) {
    struct Case {
        uint32_t period;
        // Blocks hold at most 4096 frames, so a period of 6000 is split into 4096 and the
        // remaining 1904.
        std::array<uint32_t, 2> firstBlocks;
    } cases[] = {{256, {256, 256}}, {6000, {4096, 1904}}};  // a long period comes in two blocks
    for (const Case& c : cases) {
        auto output = makeAudioOutput(Backend::None);
        OutputRequest request;
        request.sampleRate = 44100;
        request.periodFrames = c.period;
        ASSERT_TRUE(output->open(request, nullptr));
        EXPECT_EQ(output->sampleRate(), 44100);
        EXPECT_EQ(output->periodFrames(), c.period);
        ProbeRenderer renderer;
        // Taken before start(), so the first block's stamp cannot be earlier.
        const uint64_t before = hosttime::now();
        ASSERT_TRUE(output->start(renderer, nullptr));
        ASSERT_TRUE(renderer.waitFor(6));
        output->close();
        // Read after close() has returned; a thread still rendering would raise the count during
        // the sleep.
        const size_t stopped = renderer.count;
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(renderer.count, stopped) << "no block after close";

        EXPECT_EQ(renderer.blocks[0].frames, c.firstBlocks[0]);
        EXPECT_EQ(renderer.blocks[1].frames, c.firstBlocks[1]);
        EXPECT_GE(renderer.blocks[0].hostTime, before);
        uint64_t frames = 0;
        for (size_t i = 1; i < 6; ++i) {
            frames += renderer.blocks[i - 1].frames;
            const double expected = double(frames) / 44100 * 1e9;
            // Each stamp must lie as far from the first as the frames rendered in between. After
            // one block of 256 frames that is 256 / 44100 s, about 5,804,989 ns. The tolerance of
            // 1 ns leaves room for rounding to whole nanoseconds, but not for stamps read from a
            // clock as each block starts.
            EXPECT_NEAR(double(renderer.blocks[i].hostTime - renderer.blocks[0].hostTime), expected, 1.0);
        }
        EXPECT_GT(output->takeCpuLoad(), 0.0f);
    }
}

TEST(AlsaAudioOutput, AMissingDeviceFailsWithTheReason) {
    auto output = makeAudioOutput(Backend::Alsa);
    OutputRequest request;
    request.device = "no-such-device";
    std::string error;
    EXPECT_FALSE(output->open(request, &error));
    // Only the start of the message is fixed, since more text may follow it.
    EXPECT_NE(error.find("cannot open ALSA device \"no-such-device\""), std::string::npos) << error;
}

TEST(AlsaAudioOutput, PlaysThroughTheNullDevice) {
    auto output = makeAudioOutput(Backend::Alsa);
    OutputRequest request;
    request.device = "null";
    request.periodFrames = 512;
    std::string error;
    if (!output->open(request, &error)) GTEST_SKIP() << "this ALSA has no null device: " << error;
    // The device may grant another rate or period than requested, so these are checked only for
    // being set.
    EXPECT_GT(output->sampleRate(), 0);
    EXPECT_GT(output->periodFrames(), 0u);
    ProbeRenderer renderer;
    ASSERT_TRUE(output->start(renderer, &error)) << error;
    EXPECT_TRUE(renderer.waitFor(3));
    output->close();
    EXPECT_FALSE(output->isRunning());
}

TEST(BackendNames, ReadAndWritten) {
    // Every name must parse back to its own backend, so the two functions have to change together.
    for (Backend b : {Backend::Jack, Backend::Alsa, Backend::None}) EXPECT_EQ(parseBackend(backendName(b)), b);
    EXPECT_FALSE(parseBackend("pulse"));
}

class JackAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp() keeps the test body from running, so the tests below can assume a
        // server.
        if (!jackServerRunning()) GTEST_SKIP() << "no JACK server is running: the JACK tests are skipped";
    }
};

TEST_F(JackAudioOutputTest, ItsPortsCarryWhatTheRendererWrote) {
    JackAudioOutput output;
    OutputRequest request;
    request.clientName = "tonvaro-output-test";
    // The recorder must exist before open(), which looks up the client named in request.device.
    test::JackTestClient recorder("tonvaro-output-recorder", 48000);
    ASSERT_TRUE(recorder.ok());
    request.device = recorder.name();  // connects to the recorder's inputs
    std::string error;
    ASSERT_TRUE(output.open(request, &error)) << error;
    EXPECT_EQ(output.sampleRate(), recorder.sampleRate()) << "the server's rate";
    EXPECT_EQ(output.portName(0), "tonvaro-output-test:out_L");
    ProbeRenderer renderer;
    recorder.start();
    ASSERT_TRUE(output.start(renderer, &error)) << error;
    ASSERT_TRUE(renderer.waitFor(8));
    // The connection takes effect a cycle or more after the start, later on
    // a loaded machine: the renderer's value reaches the recorder by then.
    const auto& left = recorder.left();
    // The count is read anew on each call and the search stops there, so samples not yet recorded
    // are left out. Comparing with == is sound because 0.25 is exact in a float and nothing is
    // expected to scale it.
    const auto reached = [&] {
        const auto end = left.begin() + ptrdiff_t(recorder.framesRecorded());
        return std::any_of(left.begin(), end, [](float x) { return x == 0.25f; });
    };
    for (auto waited = 0ms; waited < 10s && !reached(); waited += 5ms) std::this_thread::sleep_for(5ms);
    output.close();
    EXPECT_TRUE(reached());

    // The stamps are the server's cycle times, on the host clock.
    const uint64_t now = hosttime::now();
    // Block 7 is the eighth, which the wait for 8 blocks above has already made readable.
    const uint64_t stamp = renderer.blocks[7].hostTime;
    EXPECT_LT(stamp, now);
    // The unsigned difference cannot wrap, provided that the stamp is before now, as the line
    // above expects.
    EXPECT_LT(now - stamp, uint64_t(5e9));
}

// A device named that the server does not have is refused at once, rather
// than playing connected to nothing.
TEST_F(JackAudioOutputTest, AClientNamedThatDoesNotExistFailsWithTheReason) {
    JackAudioOutput output;
    OutputRequest request;
    request.clientName = "tonvaro-output-nosuch-test";
    request.device = "tonvaro-no-such-client";
    std::string error;
    EXPECT_FALSE(output.open(request, &error));
    EXPECT_EQ(error, "JACK has no client \"tonvaro-no-such-client\" with audio inputs");
}

}  // namespace
}  // namespace tonvaro::audio

namespace tonvaro::audio {
namespace {

// A plain TEST, because the fixture would skip it when no server is running beforehand, and this
// one starts its own.
TEST(JackAudioOutputLost, AServerThatGoesAwayIsReportedAsALostDevice) {
    if (std::system("command -v jackd >/dev/null 2>&1") != 0) GTEST_SKIP() << "no jackd: the JACK tests are skipped";
    test::PrivateJackServer server("tonvaro-lost-output");
    if (!jackServerRunning()) GTEST_SKIP() << "the test's own JACK server did not start: skipped";
    JackAudioOutput output;
    ProbeRenderer renderer;
    std::string error;
    ASSERT_TRUE(output.open({}, &error)) << error;
    ASSERT_TRUE(output.start(renderer, &error)) << error;
    // Blocks must be flowing first, so that the loss is seen on a running output and not on one
    // that never started.
    ASSERT_TRUE(renderer.waitFor(4));
    EXPECT_FALSE(output.deviceLost());
    server.stop();
    // The shutdown reaches the client on its own time, so the test polls for up to about 5 s
    // before judging.
    for (auto waited = 0ms; waited < 5s && !output.deviceLost(); waited += 10ms) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(output.deviceLost());
    EXPECT_EQ(output.lostReason(), "the JACK server shut down");
    EXPECT_FALSE(output.isRunning());
    // Closing is still the caller's step after a loss, even though isRunning() is already false.
    output.close();
}

}  // namespace
}  // namespace tonvaro::audio
