#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>

#include "engine/store/TAVFile.h"
#include "platform/audio/AudioOutput.h"
#include "platform/plist/Plist.h"
#include "tests/app/cli/AppRun.h"
#include "tests/support/LaunchpadEmulator.h"
#include "platform/files/ScratchDataRoot.h"

// The app in its window on the test's display: it opens, runs its panel and,
// asked to quit (SIGTERM closes the window as a quit would), writes its
// settings and ends its session; what it played is recorded with --wav.
namespace tonvaro {
namespace {

TEST(WindowRun, TheWindowOpensAndQuittingWritesTheSettings) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: the window test is skipped";
    files::ScratchDataRoot root;
    const auto scratch = root.path();
    // The window runs until it has marked a successful start (3 s after its
    // panel is up; a slow sanitizer build on a loaded machine may need much
    // longer), then it is asked to quit. Leaks are not checked here: SDL
    // unloads the X11 libraries as the window closes, and what they keep to
    // exit can then be told from nothing else.
    const auto log = scratch / "window.log";
    const auto wavPath = scratch / "window.wav";
    const auto optionsFile = TAVFile::pathToGroupsFile(TAVFile::kOptionsFileName, TAVFile::kProductFolder);
    const std::string command = "(ASAN_OPTIONS=detect_leaks=0 " + std::string(TONVARO_APP) +
                                " --audio none --wav '" + wavPath.string() + "' > '" + log.string() + "' 2>&1 & pid=$!; for i in $(seq 240); do " +
                                "grep -aqs StartSuccessful '" + optionsFile.string() +
                                "' && break; grep -qs 'cannot open a window' '" + log.string() +
                                "' && break; sleep 0.25; done; sleep 0.5; kill -TERM $pid; wait $pid)";
    test::AppRun run;
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A display is given: a window that does not open is a fault, with its reason in the log.
    ASSERT_EQ(run.out.find("cannot open a window"), std::string::npos) << run.out;
    const auto options = plist::readFile(TAVFile::pathToGroupsFile(TAVFile::kOptionsFileName, TAVFile::kProductFolder));
    ASSERT_TRUE(options && options->dictionary()) << run.out;
    const auto& d = *options->dictionary();
    EXPECT_TRUE(d.contains("StartSuccessful")) << run.out;
    EXPECT_FALSE(d.contains("SessionStarted")) << "a normal end removes the session marker";
    EXPECT_TRUE(d.contains("Metronome"));
    EXPECT_TRUE(d.contains("CurrentPart"));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const auto wav = test::StereoWav::read(wavPath);
    EXPECT_EQ(wav.sampleRate, 48000);
    EXPECT_GT(wav.frames(), 48000u) << "at least the 3 s before the start counts as successful";
}

// A Launchpad plugged in before the very first start: the app, on an empty
// data root, asks the device who it is and puts it into its DAW mode.
TEST(WindowRun, ALaunchpadConnectsOnAFirstStart) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: the window test is skipped";
    if (!audio::jackServerRunning()) GTEST_SKIP() << "no JACK server is running: the JACK MIDI test is skipped";
    files::ScratchDataRoot root;
    test::LaunchpadEmulator launchpad(midi::MidiApi::Jack);
    ASSERT_TRUE(launchpad.ok());
    const auto log = root.path() / "window.log";
    const auto flag = root.path() / "connected";
    const std::string app = "ASAN_OPTIONS=detect_leaks=0 " + std::string(TONVARO_APP) + " --audio none > '" +
                            log.string() + "' 2>&1";
    const std::string command = "(" + app + " & pid=$!; for i in $(seq 480); do [ -e '" + flag.string() +
                                "' ] && break; sleep 0.25; done; kill -TERM $pid; wait $pid)";
    // The test's thread marks the file once the device has been put into
    // its DAW mode (a system-exclusive message to its own maker's id).
    std::atomic<bool> done = false;
    std::thread watch([&] {
        while (!done) {
            for (const auto& m : launchpad.messages())
                if (m.size() > 6 && m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x20 && m[3] == 0x29) {
                    std::ofstream(flag) << "1";
                    return;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const int status = std::system(command.c_str());
    done = true;
    watch.join();
    std::ifstream in(log);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(out.find("cannot open a window"), std::string::npos) << out;
    bool inquired = false, dawMode = false;
    for (const auto& m : launchpad.messages()) {
        inquired = inquired || m == std::vector<uint8_t>(std::begin(test::LaunchpadEmulator::kInquiry),
                                                          std::end(test::LaunchpadEmulator::kInquiry));
        dawMode = dawMode || (m.size() > 6 && m[1] == 0x00 && m[2] == 0x20 && m[3] == 0x29);
    }
    EXPECT_TRUE(inquired) << out;
    EXPECT_TRUE(dawMode) << out;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
}

}  // namespace
}  // namespace tonvaro
