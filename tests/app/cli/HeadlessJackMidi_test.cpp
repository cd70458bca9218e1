#include <gtest/gtest.h>

#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "engine/store/PatternFiles.h"
#include "platform/audio/JackClock.h"
#include "tests/support/JackNoteProbe.h"
#include "platform/files/ScratchDataRoot.h"

// Live MIDI into the headless app over JACK (the test script's server):
// notes played into "VQ-48 Midi In" sound at the frame their arrival gives,
// whatever lies between the host clock and JACK's, and whatever system
// exclusive came before them; and the input comes up at every start while
// another client keeps listing the server's ports.
namespace tonvaro {
namespace {

using namespace std::chrono_literals;
using test::JackNoteProbe;

class HeadlessJackMidi : public ::testing::Test {
protected:
    void SetUp() override {
        if (!audio::jackServerRunning()) GTEST_SKIP() << "no JACK server is running: the JACK tests are skipped";
    }
    void TearDown() override { stopApp(); }

    // The app plays a silent pattern of the data folder's own (an empty
    // slot is refused), so that only the notes sound.
    void startApp() {
        const auto silent = PatternFiles::initialPattern();
        ASSERT_TRUE(silent && PatternFiles::writeUserPattern(0, *silent));
        app_ = fork();
        if (app_ == 0) {
            execl(TONVARO_APP, TONVARO_APP, "--headless", "--audio", "jack", "--pattern", "U00", "--seconds", "60",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // Stops the app as a user would (SIGTERM); one that has not ended after
    // 20 s fails the test and is killed.
    void stopApp() {
        if (app_ <= 0) return;
        kill(app_, SIGTERM);
        bool ended = false;
        for (auto waited = 0ms; waited < 20s && !ended; waited += 10ms) {
            ended = waitpid(app_, nullptr, WNOHANG) == app_;
            if (!ended) std::this_thread::sleep_for(10ms);
        }
        if (!ended) {
            ADD_FAILURE() << "the app did not stop within 20 s of SIGTERM";
            kill(app_, SIGKILL);
            waitpid(app_, nullptr, 0);
        }
        app_ = -1;
    }
    pid_t app_ = -1;
};

struct Take {
    std::vector<jack_nframes_t> sent;  // the frame each note was sent at
    std::vector<long> delays;          // frames from there to its sound, -1 silent
};

// Notes 0.3 s apart, each held 50 ms, with the messages of `between` sent
// after the first `before` notes; each note's delay to its first sound.
Take play(JackNoteProbe& probe, int before, std::vector<uint8_t> between, int after) {
    const double rate = probe.sampleRate();
    const jack_nframes_t period = probe.period();
    const jack_nframes_t start = probe.frameNow() + jack_nframes_t(0.5 * rate);
    std::vector<JackNoteProbe::Message> messages;
    Take take;
    const int count = before + after;
    for (int i = 0; i < count; ++i) {
        // Notes at many places inside the server's cycle.
        const auto at = start + jack_nframes_t(i * 0.3 * rate) + jack_nframes_t(i * 389) % period;
        if (i == before && !between.empty()) messages.push_back({at - jack_nframes_t(0.1 * rate), between});
        messages.push_back({at, {0x90, 60, 110}});
        messages.push_back({at + jack_nframes_t(0.05 * rate), {0x80, 60, 0}});
        take.sent.push_back(at);
    }
    probe.play(std::move(messages), start - period);
    const auto wanted = size_t((count * 0.3 + 0.6) * rate);
    for (auto waited = 0ms; waited < 30s && probe.framesRecorded() < wanted; waited += 10ms)
        std::this_thread::sleep_for(10ms);
    for (const jack_nframes_t sent : take.sent) {
        const long from = long(sent - probe.recordFrom());
        long delay = -1;
        for (long i = from - long(period); i < from + long(0.25 * rate) && size_t(i) < probe.framesRecorded(); ++i)
            if (i >= 0 && std::fabs(probe.left()[size_t(i)]) > 1e-4f) {
                delay = i - from;
                break;
            }
        take.delays.push_back(delay);
    }
    return take;
}

// The app turns a note's arrival into a frame with a fixed MIDI latency of
// 2 periods and 118 frames (at most 3 periods): the frame its arrival gives.
double midiLatencyFrames(jack_nframes_t period) { return std::min(118.0 / period + 2.0, 3.0) * period; }

TEST_F(HeadlessJackMidi, NotesSoundAtTheFrameTheirArrivalGivesAfterUnfinishedSystemExclusiveToo) {
    files::ScratchDataRoot root;
    JackNoteProbe probe("tonvaro-note-probe", size_t(48000 * 40));
    ASSERT_TRUE(probe.ok());
    const audio::JackClock clocks = audio::JackClock::now();
    std::printf("host clock - JACK's clock: %.3f ms\n", double(clocks.offset()) / 1e6);
    startApp();
    ASSERT_TRUE(probe.connectToApp(30s)) << "the app's MIDI input and outputs never appeared";
    std::this_thread::sleep_for(300ms);

    const double rate = probe.sampleRate(), period = probe.period();
    const double expected = midiLatencyFrames(probe.period());
    // Notes, then the start of a system-exclusive message that never ends,
    // then notes: every one sounds, none waits for the message to end.
    const int xrunsBefore = probe.xruns();
    const Take take = play(probe, 3, {0xF0, 0x7D, 0x01, 0x02}, 3);
    // A cycle the server missed (a loaded machine) moves the frames the app
    // gives later arrivals: the timing is then not what this test measures.
    const int missed = probe.xruns() - xrunsBefore;
    const bool allInTime = std::all_of(take.delays.begin(), take.delays.end(), [&](long delay) {
        return delay >= 0 && std::fabs(double(delay) - expected) <= period;
    });
    if (!allInTime && missed > 0) GTEST_SKIP() << "the JACK server missed " << missed << " cycles during the take";
    for (size_t i = 0; i < take.delays.size(); ++i) {
        const char* when = i < 3 ? "before" : "after";
        ASSERT_GE(take.delays[i], 0) << "note " << i + 1 << " (" << when << " the unfinished message) is silent";
        std::printf("note %zu (%s F0 7D 01 02): sounded %.2f ms after it was sent, %.2f ms after its arrival's frame\n",
                    i + 1, when, 1000.0 * double(take.delays[i]) / rate,
                    1000.0 * (double(take.delays[i]) - expected) / rate);
        EXPECT_NEAR(double(take.delays[i]), expected, period)
            << "note " << i + 1 << ": " << take.delays[i] << " frames after it was sent, not within a period of "
            << expected;
    }
}

// Lists the server's ports over and over from a client that comes and goes,
// as a port lister run in a loop does.
class PortListerLoop {
public:
    PortListerLoop()
        : thread_([this] {
              while (running_) {
                  jack_client_t* client = jack_client_open("tonvaro-test-lister", JackNoStartServer, nullptr);
                  if (!client) continue;
                  if (const char** ports = jack_get_ports(client, nullptr, nullptr, 0)) jack_free(ports);
                  jack_client_close(client);
              }
          }) {}
    ~PortListerLoop() {
        running_ = false;
        thread_.join();
    }

private:
    std::atomic<bool> running_{true};
    std::thread thread_;
};

TEST_F(HeadlessJackMidi, TheInputComesUpAtEveryStartWhileAnotherClientListsPorts) {
    // scripts/midi-starts runs the long version of this: 30 starts.
    constexpr int kStarts = 3;
    PortListerLoop lister;
    for (int start = 1; start <= kStarts; ++start) {
        files::ScratchDataRoot root;
        JackNoteProbe probe("tonvaro-note-probe", size_t(48000 * 10));
        ASSERT_TRUE(probe.ok());
        startApp();
        ASSERT_TRUE(probe.connectToApp(30s)) << "start " << start << ": the app's ports never appeared";
        std::this_thread::sleep_for(300ms);
        const Take take = play(probe, 2, {}, 0);
        for (size_t i = 0; i < take.delays.size(); ++i)
            EXPECT_GE(take.delays[i], 0) << "start " << start << ": note " << i + 1 << " is silent";
        stopApp();
    }
}

}  // namespace
}  // namespace tonvaro
