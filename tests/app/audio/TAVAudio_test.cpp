#include <gtest/gtest.h>
#include <jack/jack.h>

#include <chrono>
#include <thread>

#include "app/engine/LinkTimingRecord.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/support/PrivateJackServer.h"

// The app's audio host: the output it falls back to and says why, the
// buffer settings, the MIDI latency and the render callback's duties.
namespace tonvaro {
namespace {

using namespace std::chrono_literals;

class TAVAudioTest : public test::AppAudioTest {};

TEST_F(TAVAudioTest, AFailedDeviceLeavesTheAppRunningWithoutAudio) {
    audio::OutputRequest request;
    request.device = "no-such-device";
    EXPECT_FALSE(host.startAudio(audio::Backend::Alsa, request));
    EXPECT_EQ(host.backend(), audio::Backend::None);
    EXPECT_TRUE(host.isAudioRunning()) << "the engine goes on rendering";
    EXPECT_NE(host.status().find("cannot open ALSA device"), std::string::npos) << host.status();
    EXPECT_NE(host.status().find("goes on without audio"), std::string::npos) << host.status();
    const double cursor = engine().timelineBeatCursor;
    engine().safeSetTimeline(0);
    for (auto waited = 0ms; waited < 2s && engine().timelineBeatCursor <= cursor + 0.1; waited += 5ms)
        std::this_thread::sleep_for(5ms);
    EXPECT_GT(engine().timelineBeatCursor, cursor + 0.1);
    host.stopAudio();
}

TEST_F(TAVAudioTest, ALostDeviceLeavesTheAppRunningWithoutAudioAndSaysWhy) {
    if (std::system("command -v jackd >/dev/null 2>&1") != 0) GTEST_SKIP() << "no jackd: the JACK tests are skipped";
    test::PrivateJackServer server("tonvaro-lost-host");
    if (!audio::jackServerRunning()) GTEST_SKIP() << "the test's own JACK server did not start: skipped";
    ASSERT_TRUE(host.startAudio(audio::Backend::Jack, {}));
    EXPECT_EQ(host.backend(), audio::Backend::Jack);
    EXPECT_FALSE(host.poll());
    server.stop();
    bool noticed = false;
    for (auto waited = 0ms; waited < 5s && !noticed; waited += 10ms) {
        noticed = host.poll();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(noticed);
    EXPECT_EQ(host.backend(), audio::Backend::None);
    EXPECT_TRUE(host.isAudioRunning());
    EXPECT_NE(host.status().find("the audio device was lost (the JACK server shut down)"), std::string::npos)
        << host.status();
    host.stopAudio();
}

TEST_F(TAVAudioTest, TheJackLatencyAndItsChangesReachTheLinkTimingRecord) {
    if (std::system("command -v jackd >/dev/null 2>&1") != 0) GTEST_SKIP() << "no jackd: the JACK tests are skipped";
    test::PrivateJackServer server("tonvaro-latency-host");
    if (!audio::jackServerRunning()) GTEST_SKIP() << "the test's own JACK server did not start: skipped";
    audio::OutputRequest request;
    request.clientName = "latency-host";
    ASSERT_TRUE(host.startAudio(audio::Backend::Jack, request));
    const auto ticks = [&](jack_nframes_t frames) {
        return uint64_t(std::llround(double(frames) / kRate * host.linkTiming().hostTicksPerSecond));
    };

    // A listening client of the test's own whose input is 3000 frames from
    // being heard.
    jack_client_t* sink = jack_client_open("latency-sink", JackNoStartServer, nullptr);
    ASSERT_NE(sink, nullptr);
    jack_port_t* in = jack_port_register(sink, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput | JackPortIsTerminal, 0);
    jack_set_latency_callback(
        sink,
        [](jack_latency_callback_mode_t mode, void* port) {
            jack_latency_range_t range{3000, 3000};
            if (mode == JackPlaybackLatency)
                jack_port_set_latency_range(static_cast<jack_port_t*>(port), JackPlaybackLatency, &range);
        },
        in);
    jack_port_t* out = jack_port_by_name(sink, "latency-host:out_L");
    ASSERT_NE(out, nullptr);
    jack_latency_range_t atStart{};
    jack_port_get_latency_range(out, JackPlaybackLatency, &atStart);
    EXPECT_GT(atStart.max, 0u) << "connected to the playback ports";
    // Read once connected; a loaded server may settle the latencies of the
    // new connections a moment later, and the main loop passes that on.
    for (auto waited = 0ms; waited < 5s && host.linkTiming().outputLatency() != ticks(atStart.max); waited += 10ms) {
        host.poll();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(host.linkTiming().outputLatency(), ticks(atStart.max)) << "the connected ports' latency";

    ASSERT_EQ(jack_activate(sink), 0);
    ASSERT_EQ(jack_connect(sink, "latency-host:out_L", jack_port_name(in)), 0);
    for (auto waited = 0ms; waited < 5s && host.linkTiming().outputLatency() != ticks(3000); waited += 10ms) {
        host.poll();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(host.linkTiming().outputLatency(), ticks(3000));
    jack_client_close(sink);
    host.stopAudio();
}

TEST_F(TAVAudioTest, BufferSettingsGiveTheirFrames) {
    struct Case {
        int setting;
        double rate;
        double frames;
    } cases[] = {{0, 48000, 128}, {1, 48000, 128}, {2, 48000, 256}, {3, 48000, 512},
                 {4, 48000, 1024}, {4, 32000, 512}, {7, 48000, 128}};
    for (const Case& c : cases) {
        host.setSampleRate(c.rate);
        host.setBufferSize(c.setting);
        EXPECT_EQ(host.audioBufferFrames(), c.frames) << "setting " << c.setting << " at " << c.rate;
    }
}

TEST_F(TAVAudioTest, TheMidiLatencyIsAtMostThreePeriods) {
    struct Case {
        double rate;
        int setting;
        double latencySeconds;
    } cases[] = {
        {44100, 1, (118.0 / 128 + 2) * 128 / 44100},  // about 8.5 ms
        {48000, 4, (118.0 / 1024 + 2) * 1024 / 48000},
    };
    for (const Case& c : cases) {
        host.setSampleRate(c.rate);
        host.setBufferSize(c.setting);
        EXPECT_NEAR(engine().kMIDILATENCY, c.latencySeconds, 1e-6);
    }
    // 64 frames: 118 / 64 + 2 periods would be more than three.
    audio::OutputRequest request;
    request.periodFrames = 64;
    host.setSampleRate(48000);
    ASSERT_TRUE(host.startAudio(audio::Backend::None, request));
    EXPECT_NEAR(engine().kMIDILATENCY, 3 * 64 / 48000.0, 1e-6);
    host.stopAudio();
}

TEST_F(TAVAudioTest, DuringAnExportTheCallbackPlaysSilenceAndLeavesTheEngine) {
    renderBlock();
    const bool cycle = engine().syncro;
    exportingAudio = 1;
    float left[kBlock], right[kBlock];
    std::fill(std::begin(left), std::end(left), 1.0f);
    std::fill(std::begin(right), std::end(right), 1.0f);
    float* channels[2] = {left, right};
    host.render({channels, kBlock, now});
    exportingAudio = 0;
    EXPECT_EQ(engine().syncro, cycle) << "the engine did not render";
    for (float x : left) ASSERT_EQ(x, 0.0f);
    for (float x : right) ASSERT_EQ(x, 0.0f);
}

TEST_F(TAVAudioTest, ARateChangeReopensTheOutputAtThatRate) {
    audio::OutputRequest request;
    ASSERT_TRUE(host.startAudio(audio::Backend::None, request));
    EXPECT_EQ(host.sampleRate(), 48000);
    host.changeSampleRate(44100);
    EXPECT_TRUE(host.isAudioRunning());
    EXPECT_EQ(host.sampleRate(), 44100);
    EXPECT_FLOAT_EQ(engine().kSAMPLERATE, 44100);
    host.stopAudio();
}

TEST_F(TAVAudioTest, TheHostAndItsEngineAreReachableWhileItLives) {
    EXPECT_EQ(TAVAudio::sharedAudio(), &host);
    EXPECT_EQ(sharedEngine(), &engine());
}

}  // namespace
}  // namespace tonvaro
