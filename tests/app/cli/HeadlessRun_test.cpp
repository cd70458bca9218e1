#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/AppEngine.h"
#include "engine/core/waitForRenderCycle.h"
#include "tests/app/cli/AppRun.h"
#include "tests/support/TempDataRoot.h"

// The app run headless as a program: it plays the first factory pattern on
// the no-device output and records what it played.
namespace tonvaro {
namespace {

constexpr double kRate = 48000;
constexpr uint32_t kPeriod = 256;
constexpr int32_t kFirstFactoryPattern = 4096;
constexpr double kStartBeat = -0.004;
constexpr double kFramesPerStep = kRate * 15.0 / 120.0;  // sixteenths at 120 BPM

// The same pattern from the same start rendered in the test, the timeline
// advancing by the pattern tempo alone: every step falls on the 120 BPM
// grid, the first at the frame where beat 0 is.
std::vector<float> referenceRender(size_t frames) {
    auto engine = QBDSP::create<AppEngine>();
    engine->init(2, kRate);
    engine->loadDuduvaPattern(kFirstFactoryPattern);
    engine->switchPattern();
    waitForRenderCycle(*engine);
    engine->safeSetTimeline(kStartBeat);
    exportingAudio = 1;
    std::vector<float> out;
    for (size_t done = 0; done < frames; done += kPeriod) {
        engine->renderAppBlock(kPeriod, std::nullopt);
        for (uint32_t i = 0; i < kPeriod; ++i) {
            out.push_back(engine->outputBus[0][i].left);
            out.push_back(engine->outputBus[0][i].right);
        }
    }
    exportingAudio = 0;
    return out;
}

TEST(HeadlessRun, PlaysTheFirstFactoryPatternOnTheTempoGrid) {
    test::TempDataRoot root;
    const auto wavPath = root.path() / "out.wav";
    const auto run = test::AppRun::of("--headless --audio none --seconds 4 --wav '" + wavPath.string() + "'",
                                      root.path());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("audio through none"), std::string::npos) << run.out;

    const auto wav = test::StereoWav::read(wavPath);
    ASSERT_EQ(wav.sampleRate, int(kRate));
    ASSERT_EQ(wav.frames(), size_t(4 * kRate));

    // Beat 0 is 0.004 beats after the start: silence until then.
    const auto firstStep = size_t(std::llround(-kStartBeat * 4 * kFramesPerStep));
    for (size_t i = 0; i < 2 * firstStep; ++i) ASSERT_EQ(wav.samples[i], 0.0f) << "frame " << i / 2;
    EXPECT_NE(wav.samples[2 * firstStep] + wav.samples[2 * firstStep + 1], 0.0f);

    // Every later step as on the grid: the whole recording matches the
    // reference, step by step, so no onset moved by a frame.
    const std::vector<float> reference = referenceRender(wav.frames());
    for (size_t step = 0; step * kFramesPerStep < double(wav.frames()); ++step) {
        const auto from = size_t(double(step) * kFramesPerStep);
        const auto to = std::min(wav.frames(), size_t(double(step + 1) * kFramesPerStep));
        float worst = 0;
        for (size_t i = 2 * from; i < 2 * to; ++i) worst = std::max(worst, std::abs(wav.samples[i] - reference[i]));
        EXPECT_LT(worst, 1e-4f) << "step " << step;
    }
}

TEST(HeadlessRun, RefusesBadArgumentsWithTheReason) {
    test::TempDataRoot root;
    struct Case {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--audio pulse", "--audio takes jack, alsa or none"},
        {"--rate 12", "--rate takes a sample rate"},
        {"--period 100.5", "--period takes a whole number"},
        {"--pattern X99", "--pattern takes a pattern code"},
        {"--seconds -1", "--seconds takes a positive number"},
        {"--frobnicate 1", "unknown option --frobnicate"},
        {"--wav", "--wav needs a value"},
    };
    for (const Case& c : cases) {
        const auto run = test::AppRun::of(c.arguments, root.path());
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << ": " << run.out;
    }
}

TEST(HeadlessRun, SaysWhyAFailedDeviceLeavesItWithoutAudio) {
    test::TempDataRoot root;
    const auto run = test::AppRun::of("--headless --audio alsa --device no-such-device --seconds 0.2", root.path());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("cannot open ALSA device \"no-such-device\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("goes on without audio"), std::string::npos) << run.out;
}

TEST(HeadlessRun, AnEmptyFactorySlotIsRefused) {
    test::TempDataRoot root;
    const auto run = test::AppRun::of("--headless --audio none --pattern D99 --seconds 0.1", root.path());
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("D99 is not in the pattern store"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tonvaro
