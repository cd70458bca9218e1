#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/PanelSettings.h"
#include "app/ui/panel/SettingsHost.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/TAVFile.h"
#include "platform/plist/Writer.h"
#include "tests/app/cli/AppRun.h"
#include "platform/files/ScratchDataRoot.h"

// The app run headless as a program: it plays the first factory pattern on
// the no-device output and records what it played.
namespace tonvaro {
namespace {

constexpr double kRate = 48000;
constexpr uint32_t kPeriod = 256;
constexpr int32_t kFirstFactoryPattern = 4096;
constexpr double kStartBeat = -0.004;

// The stored settings reach the engine alone: no device to change.
struct NoDevices : SettingsHost {
    double currentSampleRate() const override { return kRate; }
    void changeSampleRate(double) override {}
    void setBufferSize(int) override {}
    void connectMidiSource(const std::string&) override {}
    void connectMidiDestination(const std::string&) override {}
    void connectVirtualInputPort() override {}
    void connectVirtualOutputPort() override {}
};

// The options file of the data root, holding `options`.
void storeOptions(const files::ScratchDataRoot& root, const plist::Dictionary& options) {
    const auto folder = root.path() / "group" / "Tonvaro";
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(plist::writeFileAtomic(folder / "Options.plist", plist::Value(options), &error)) << error;
}

// The same pattern from the same start rendered in the test, with the data
// root's stored settings applied as the app applies them, a second of
// silence played before the start (as the window has played some before
// PLAY is pressed), the timeline advancing by the pattern's own tempo alone
// (kept in `tempo`): every step falls on its grid, the first at the frame
// where beat 0 is.
std::vector<float> referenceRender(size_t frames, double& tempo) {
    auto engine = QBDSP::create<AppEngine>();
    engine->init(2, kRate);
    NoDevices devices;
    MidiDeviceNames midi;
    TAVFile::purgeOptions();  // this data root's file, not a cached one
    PanelSettings::applyStoredSettings(*engine, devices, midi);
    engine->loadDuduvaPattern(kFirstFactoryPattern);
    engine->switchPattern();
    engine->applyLoadedPatternSettings();
    waitForRenderCycle(*engine);
    tempo = engine->patternParams.tempo;
    exportingAudio = 1;
    for (size_t done = 0; done < size_t(kRate); done += kPeriod) engine->renderAppBlock(kPeriod, std::nullopt);
    engine->safeStartSequencer(0, kStartBeat);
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

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::abs(sample));
    return peak;
}

TEST(HeadlessRun, PlaysTheFirstFactoryPatternOnTheTempoGrid) {
    files::ScratchDataRoot root;
    // The master limiter's look-ahead would delay every onset.
    storeOptions(root, {{"Limiter", int64_t(0)}});
    const auto wavPath = root.path() / "out.wav";
    const auto run = test::AppRun::of("--headless --audio none --seconds 4 --wav '" + wavPath.string() + "'",
                                      root.path());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("audio through none"), std::string::npos) << run.out;

    const auto wav = test::StereoWav::read(wavPath);
    ASSERT_EQ(wav.sampleRate, int(kRate));
    ASSERT_EQ(wav.frames(), size_t(4 * kRate));

    double tempo = 0;
    const std::vector<float> reference = referenceRender(wav.frames(), tempo);
    ASSERT_GT(tempo, 0);
    const double framesPerStep = kRate * 15.0 / tempo;  // sixteenths at the pattern's tempo

    // Beat 0 is 0.004 beats after the start: silence until then.
    // The first sound comes within the first step (the pattern's own
    // settings may shift its onset a little).
    const double beatZero = -kStartBeat * 4 * framesPerStep;
    size_t first = 0;
    while (first < wav.frames() && wav.samples[2 * first] == 0.0f && wav.samples[2 * first + 1] == 0.0f) ++first;
    EXPECT_GE(double(first), std::floor(beatZero));
    EXPECT_LT(double(first), beatZero + framesPerStep);

    // Every later step as on the grid: the whole recording matches the
    // reference, step by step, so no onset moved by a frame.
    for (size_t step = 0; step * framesPerStep < double(wav.frames()); ++step) {
        const auto from = size_t(double(step) * framesPerStep);
        const auto to = std::min(wav.frames(), size_t(double(step + 1) * framesPerStep));
        float worst = 0;
        for (size_t i = 2 * from; i < 2 * to; ++i) worst = std::max(worst, std::abs(wav.samples[i] - reference[i]));
        EXPECT_LT(worst, 1e-4f) << "step " << step;
    }
}

TEST(HeadlessRun, RefusesBadArgumentsWithTheReason) {
    files::ScratchDataRoot root;
    struct Case {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--audio pulse", "--audio takes jack, alsa or none"},
        {"--rate 12", "--rate takes a whole sample rate"},
        {"--rate 44100.5", "--rate takes a whole sample rate from 8000 to 192000 Hz, not 44100.5"},
        {"--period 100.5", "--period takes a whole number"},
        {"--pattern X99", "--pattern takes a pattern code"},
        {"--pattern U007", "A00..D99 or U00..U255, not U007"},
        {"--pattern A100", "not A100"},
        {"--seconds -1", "--seconds takes a positive number"},
        {"--frobnicate 1", "unknown option --frobnicate"},
        {"--bogus", "unknown option --bogus"},
        {"--headless --layout foo", "--layout takes tablet, wide-tablet, phone or notched-phone, not foo"},
        {"--headless x.pattern.vq48", "--headless cannot open x.pattern.vq48"},
        {"--wav", "--wav needs a value"},
    };
    for (const Case& c : cases) {
        const auto run = test::AppRun::of(c.arguments, root.path());
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << ": " << run.out;
    }
}

TEST(HeadlessRun, ADeviceNamedThatCannotPlayEndsTheRunSayingWhy) {
    files::ScratchDataRoot root;
    const auto run = test::AppRun::of("--headless --audio alsa --device no-such-device --seconds 0.2", root.path());
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("--device no-such-device cannot be played: no audio through alsa: cannot open ALSA "
                           "device \"no-such-device\""),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("playing A00"), std::string::npos) << run.out;
}

TEST(HeadlessRun, TheAutomaticChoiceSaysWhyItPassedEachBackendOver) {
    files::ScratchDataRoot root;
    // A server name nobody runs, so JACK is passed over whatever runs here.
    const auto run = test::AppRun::of("--headless --seconds 0.1", root.path(), "JACK_DEFAULT_SERVER=tonvaro-nobody");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("(passed over jack: no JACK server answers"), std::string::npos) << run.out;
}

TEST(HeadlessRun, AWavPathThatCannotBeWrittenFailsBeforePlaying) {
    files::ScratchDataRoot root;
    const auto path = root.path() / "missing-folder" / "out.wav";
    const auto run = test::AppRun::of("--headless --audio none --seconds 30 --wav '" + path.string() + "'", root.path());
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("tonvaro: cannot record " + path.string() + ": "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(path.string()), run.out.rfind(path.string())) << "the path once: " << run.out;
    EXPECT_EQ(run.out.find("playing"), std::string::npos) << run.out;
}

// A run longer than anything memory could hold starts at once, and stopped
// by SIGTERM it keeps what it played so far.
TEST(HeadlessRun, AnEndlessRecordingStreamsAndKeepsWhatPlayedWhenStopped) {
    files::ScratchDataRoot root;
    const auto wavPath = root.path() / "long.wav";
    const auto log = root.path() / "app.log";
    // Stopped once the file being streamed (a hidden temporary beside it)
    // holds more than 0.6 s (float stereo at 48 kHz), however slowly a loaded
    // machine plays it.
    const std::string streamed = "$(stat -c %s '" + root.path().string() + "'/.long.wav.* 2>/dev/null || echo 0)";
    const auto run = test::AppRun::of(
        "--headless --audio none --seconds 100000 --wav '" + wavPath.string() + "' & pid=$!; for i in $(seq 1200); do " +
            "grep -qs playing '" + log.string() + "' && [ " + streamed + " -gt 230444 ] && break; sleep 0.1; done; " +
            "kill -TERM $pid; wait $pid",
        root.path());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("playing A00"), std::string::npos) << run.out;
    const auto wav = test::StereoWav::read(wavPath);
    EXPECT_EQ(wav.sampleRate, int(kRate));
    EXPECT_GT(wav.frames(), size_t(kRate / 2)) << run.out;
    EXPECT_LT(wav.frames(), size_t(10 * kRate)) << run.out;
}

// A pattern far louder than full scale plays as the window plays it: with
// the stored settings, so the master limiter (on unless switched off) holds
// it within full scale, and switched off in the options file it lets it clip.
TEST(HeadlessRun, PlaysByTheStoredSettingsAsTheWindowDoes) {
    auto bank = PatternFiles::factoryBank(1);
    ASSERT_TRUE(bank && !bank->empty());
    plist::Dictionary loud = *(*bank)[0].dictionary();
    loud["XGAI"] = 1.0;
    for (auto& [key, value] : loud)
        if (key.size() == 4 && key.ends_with("LVL")) value = 1.0;  // every part's level
    for (const bool limiter : {true, false}) {
        SCOPED_TRACE(limiter ? "limiter on" : "limiter off");
        files::ScratchDataRoot root;
        ASSERT_TRUE(PatternFiles::writeUserPattern(0, loud));
        if (!limiter) storeOptions(root, {{"Limiter", int64_t(0)}});
        const auto wavPath = root.path() / "loud.wav";
        const auto run = test::AppRun::of(
            "--headless --audio none --pattern U00 --seconds 3 --wav '" + wavPath.string() + "'", root.path());
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const auto wav = test::StereoWav::read(wavPath);
        ASSERT_EQ(wav.frames(), size_t(3 * kRate));
        if (limiter) {
            EXPECT_LE(peakOf(wav.samples), 1.0f);
            EXPECT_GT(peakOf(wav.samples), 0.9f) << "held at full scale, not made quiet";
        } else {
            EXPECT_GT(peakOf(wav.samples), 1.0f) << "the pattern is not loud enough to show the limiter";
        }
    }
}

// A user slot nothing was saved in has nothing to play: refused as the
// offline renderer refuses it.
TEST(HeadlessRun, AnEmptyUserSlotIsRefused) {
    files::ScratchDataRoot root;
    const auto run = test::AppRun::of("--headless --audio none --pattern U200 --seconds 0.1", root.path());
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("tonvaro: empty user pattern U200"), std::string::npos) << run.out;
}

TEST(HeadlessRun, AnEmptyFactorySlotIsRefused) {
    files::ScratchDataRoot root;
    const auto run = test::AppRun::of("--headless --audio none --pattern D99 --seconds 0.1", root.path());
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("D99 is not in the pattern store"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tonvaro
