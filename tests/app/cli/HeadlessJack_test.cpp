#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "tests/support/AppPatternReference.h"
#include "tests/support/JackTestClient.h"
#include "platform/files/ScratchDataRoot.h"

// The app run headless on a JACK server (the test script starts one on its
// dummy backend): its ports appear, and what reaches them, recorded by a
// client of the test, holds the pattern's steps where they belong.
namespace tonvaro {
namespace {

using namespace std::chrono_literals;

class HeadlessJack : public ::testing::Test {
protected:
    void SetUp() override {
        if (!audio::jackServerRunning()) GTEST_SKIP() << "no JACK server is running: the JACK tests are skipped";
    }
    void TearDown() override { stopApp(); }
    // Stops the app as a user would (SIGTERM) and tells how it ended.
    int stopApp() {
        if (app_ <= 0) return 0;
        kill(app_, SIGTERM);
        int status = 0;
        waitpid(app_, &status, 0);
        app_ = -1;
        return status;
    }
    // A crash before or while stopping (a signal, a sanitizer's report)
    // fails the test whatever the recording holds.
    static void expectCleanExit(int status) {
        if (WIFSIGNALED(status)) FAIL() << "the app died of signal " << WTERMSIG(status);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the app failed or crashed (see its report above)";
    }
    void startApp(const std::string& seconds) {
        app_ = fork();
        if (app_ == 0) {
            execl(TONVARO_APP, TONVARO_APP, "--headless", "--audio", "jack", "--seconds", seconds.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    pid_t app_ = -1;
};

TEST_F(HeadlessJack, ThePortsAppearAndCarryThePattern) {
    files::ScratchDataRoot root;
    const double seconds = 3;
    // A loaded machine may make the server or the app miss a cycle, which
    // cuts the audio as on any device: a take whose first stretch was cut is
    // taken again. Where each step lands to the frame is measured by the
    // JACK benchmark (bench/app), since it holds only on an idle machine.
    constexpr int kAttempts = 6;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        test::JackTestClient recorder("tonvaro-app-recorder", size_t(2 * 192000));
        ASSERT_TRUE(recorder.ok());
        const double rate = recorder.sampleRate();
        startApp(std::to_string(seconds + 60));

        // The server may still list the ports of the take before while it
        // removes that client: the ports are taken once they connect. An
        // instrumented app on a loaded machine can take many seconds to open
        // its output, so the wait is long and counted on the clock.
        std::vector<std::string> ports;
        bool connected = false;
        for (const auto until = std::chrono::steady_clock::now() + 60s;
             std::chrono::steady_clock::now() < until && !connected;) {
            ports = recorder.ports("^tonvaro:out_");
            connected = ports.size() == 2 && recorder.connectFrom(ports[0], ports[1]);
            if (!connected) std::this_thread::sleep_for(5ms);
        }
        ASSERT_EQ(ports, (std::vector<std::string>{"tonvaro:out_L", "tonvaro:out_R"}));
        ASSERT_TRUE(connected);
        recorder.start();
        const auto wanted = size_t(1.25 * rate);
        for (const auto until = std::chrono::steady_clock::now() + 60s;
             std::chrono::steady_clock::now() < until && recorder.framesRecorded() < wanted;)
            std::this_thread::sleep_for(10ms);
        ASSERT_GE(recorder.framesRecorded(), wanted);
        ASSERT_NO_FATAL_FAILURE(expectCleanExit(stopApp()));

        const std::vector<float>& recording = recorder.left();
        size_t first = 0;
        while (first < wanted && recording[first] == 0.0f) ++first;
        ASSERT_LT(first + 4096, wanted) << "no audio reached the ports";

        const std::vector<float> reference = test::appPatternReference(rate, size_t((seconds + 3) * rate));
        const auto lag = test::alignment(reference, recording.data() + first, 64);
        if (!lag && attempt < kAttempts) continue;
        ASSERT_TRUE(lag) << "what reached the ports is not the pattern";
        return;
    }
}

}  // namespace
}  // namespace tonvaro
