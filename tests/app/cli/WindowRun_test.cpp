#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/store/TAVFile.h"
#include "platform/plist/Plist.h"
#include "tests/app/cli/AppRun.h"
#include "tests/support/TempDataRoot.h"

// The app in its window on the test's display: it opens, runs its panel and,
// asked to quit (SIGTERM closes the window as a quit would), writes its
// settings and ends its session; what it played is recorded with --wav.
namespace tonvaro {
namespace {

TEST(WindowRun, TheWindowOpensAndQuittingWritesTheSettings) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: the window test is skipped";
    test::TempDataRoot root;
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
                                "' && break; sleep 0.25; done; sleep 0.5; kill -TERM $pid; wait $pid)";
    test::AppRun run;
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto options = plist::readFile(TAVFile::pathToGroupsFile(TAVFile::kOptionsFileName, TAVFile::kProductFolder));
    ASSERT_TRUE(options && options->dictionary()) << run.out;
    const auto& d = *options->dictionary();
    if (run.out.find("cannot open a window") != std::string::npos) GTEST_SKIP() << run.out;
    EXPECT_TRUE(d.contains("StartSuccessful")) << run.out;
    EXPECT_FALSE(d.contains("SessionStarted")) << "a normal end removes the session marker";
    EXPECT_TRUE(d.contains("Metronome"));
    EXPECT_TRUE(d.contains("CurrentPart"));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const auto wav = test::StereoWav::read(wavPath);
    EXPECT_EQ(wav.sampleRate, 48000);
    EXPECT_GT(wav.frames(), 48000u) << "at least the 3 s before the start counts as successful";
}

}  // namespace
}  // namespace tonvaro
