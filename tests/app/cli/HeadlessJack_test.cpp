#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppEngine.h"
#include "engine/core/waitForRenderCycle.h"
#include "platform/audio/AudioOutput.h"
#include "tests/support/JackTestClient.h"
#include "tests/support/TempDataRoot.h"

// The app run headless on a JACK server (the test script starts one on its
// dummy backend): its ports appear, and what reaches them, recorded by a
// client of the test, holds the pattern's steps where they belong.
namespace tonvaro {
namespace {

using namespace std::chrono_literals;

constexpr int32_t kFirstFactoryPattern = 4096;

// The pattern as the app plays it, rendered in the test at the server's rate
// with an exact clock: the sample-accurate expectation.
std::vector<float> referenceLeft(double rate, size_t frames) {
    auto engine = QBDSP::create<AppEngine>();
    engine->init(2, rate);
    engine->loadDuduvaPattern(kFirstFactoryPattern);
    engine->switchPattern();
    waitForRenderCycle(*engine);
    engine->safeSetTimeline(-0.004);
    exportingAudio = 1;
    std::vector<float> out;
    for (size_t done = 0; done < frames; done += 256) {
        engine->renderAppBlock(256, std::nullopt);
        for (uint32_t i = 0; i < 256; ++i) out.push_back(engine->outputBus[0][i].left);
    }
    exportingAudio = 0;
    return out;
}

// Where in the reference the recording begins: the first offset at which a
// stretch of it matches.
std::optional<size_t> alignment(const std::vector<float>& reference, const float* recording, size_t length) {
    for (size_t lag = 0; lag + length <= reference.size(); ++lag) {
        size_t i = 0;
        while (i < length && std::abs(reference[lag + i] - recording[i]) < 1e-3f) ++i;
        if (i == length) return lag;
    }
    return std::nullopt;
}

// The lag within ±`reach` frames at which a stretch of the recording best
// matches the reference at `at`.
int bestLocalLag(const std::vector<float>& reference, const std::vector<float>& recording, size_t at, size_t from,
                 size_t length, int reach) {
    int best = 0;
    double bestError = 1e300;
    for (int lag = -reach; lag <= reach; ++lag) {
        double error = 0;
        for (size_t i = 0; i < length; ++i) {
            const double d = double(recording[at + i]) - double(reference[size_t(int64_t(from + i) + lag)]);
            error += d * d;
        }
        if (error < bestError) {
            bestError = error;
            best = lag;
        }
    }
    return best;
}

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

TEST_F(HeadlessJack, ThePortsAppearAndCarryThePatternsSteps) {
    test::TempDataRoot root;
    const double seconds = 3;
    // A loaded machine may make the server miss cycles (xruns): the audio
    // then jumps, as on any device, and the recording is taken again.
    constexpr int kAttempts = 6;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        test::JackTestClient recorder("tonvaro-app-recorder", size_t(2 * 192000));
        ASSERT_TRUE(recorder.ok());
        const double rate = recorder.sampleRate();
        startApp(std::to_string(seconds + 2));

        std::vector<std::string> ports;
        for (auto waited = 0ms; waited < 10s && ports.size() < 2; waited += 5ms) {
            ports = recorder.ports("^tonvaro:out_");
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_EQ(ports, (std::vector<std::string>{"tonvaro:out_L", "tonvaro:out_R"}));
        ASSERT_TRUE(recorder.connectFrom(ports[0], ports[1]));
        const int xrunsBefore = recorder.xruns();
        recorder.start();
        const auto wanted = size_t(1.25 * rate);
        for (auto waited = 0ms; waited < 10s && recorder.framesRecorded() < wanted; waited += 10ms)
            std::this_thread::sleep_for(10ms);
        ASSERT_GE(recorder.framesRecorded(), wanted);
        // Counted before the app stops: a client that leaves (or dies) makes
        // the server report missed cycles of its own.
        const bool missedCycles = recorder.xruns() != xrunsBefore;
        ASSERT_NO_FATAL_FAILURE(expectCleanExit(stopApp()));
        if (missedCycles) {
            if (attempt == kAttempts) GTEST_SKIP() << "the JACK server missed cycles in every attempt: onsets unchecked";
            continue;
        }

        const std::vector<float>& recording = recorder.left();
        size_t first = 0;
        while (first < wanted && recording[first] == 0.0f) ++first;
        ASSERT_LT(first + 4096, wanted) << "no audio reached the ports";

        const std::vector<float> reference = referenceLeft(rate, size_t((seconds + 3) * rate));
        const auto lag = alignment(reference, recording.data() + first, 64);
        if (!lag && attempt < kAttempts) continue;  // a take cut by a missed cycle
        ASSERT_TRUE(lag) << "what reached the ports is not the pattern";
        // Each sixteenth of the recording lies on the reference's grid; the
        // device's clock may place a block's steps one frame either way.
        const double framesPerStep = rate * 15.0 / 120.0;
        const size_t steps = size_t(double(wanted - first - 64) / framesPerStep);
        ASSERT_GT(steps, 8u);
        std::vector<std::pair<size_t, int>> offGrid;
        for (size_t step = 1; step < steps; ++step) {
            const auto at = first + size_t(double(step) * framesPerStep) - 16;
            const int local = bestLocalLag(reference, recording, at, *lag + (at - first), 256, 4);
            if (std::abs(local) > 1) offGrid.emplace_back(step, local);
        }
        // A cycle the app itself missed under load is not seen by the
        // recorder as an xrun: such a take is taken again, and only a fault
        // that repeats in every take fails.
        if (!offGrid.empty() && attempt < kAttempts) continue;
        for (const auto& [step, local] : offGrid) ADD_FAILURE() << "step " << step << " lies " << local << " frames off";
        return;
    }
}

}  // namespace
}  // namespace tonvaro
