#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <array>

#include "engine/core/QBDSP.h"
#include "engine/core/SharedContent.h"
#include "tests/engine/store/FirstStartFixture.h"

namespace tonvaro::test {
namespace {

namespace fs = std::filesystem;

TEST_F(FirstStartTest, FirstEngineInstallsTheDemoContentOnce) {
    auto engine = QBDSP::create(true);
    SampleCache& pool = *engine->sampleCache;

    EXPECT_TRUE(firstStartMarked());
    const plist::Dictionary installed = catalogue();
    for (const char* name : {"Breakbeat Loop 1", "Breakbeat Loop 2", "HipHop Loop 1", "HipHop Loop 2"}) {
        auto entry = installed.find(catalogueKey(pool, name));
        ASSERT_NE(entry, installed.end()) << name;
        EXPECT_TRUE(entry->second.find("ROM")) << name;
    }
    for (const char* name : {"House Loop 1", "House Loop 2", "House Loop 3", "House Loop 4"}) {
        auto entry = installed.find(catalogueKey(pool, name));
        ASSERT_NE(entry, installed.end()) << name;
        EXPECT_FALSE(entry->second.find("ROM")) << name;
    }
    EXPECT_EQ(contentOf(installedWavetable()), contentOf(files::resourceFolder() / "Waves" / "Wavetable Example.wav"));
    // No part holds a demo loop, so none keeps a cache slot taken.
    for (const one_cached_sample& slot : pool.slots) EXPECT_EQ(slot.refCount, 0);

    // A later start, here another engine in the same container, finds the
    // mark and leaves what the user changed since.
    std::ofstream(installedWavetable(), std::ios::binary) << "the user's own";
    auto second = QBDSP::create(true);
    EXPECT_EQ(contentOf(installedWavetable()), "the user's own");
    EXPECT_FALSE(firststart::installDemoContentOnce(*second->sampleCache));
    EXPECT_EQ(contentOf(installedWavetable()), "the user's own");
}

TEST_F(FirstStartTest, TheWavetableExampleReplacesAFileOfThatName) {
    fs::create_directories(firststart::waveFolder());
    std::ofstream(installedWavetable(), std::ios::binary) << "older";
    auto engine = QBDSP::create(false);
    EXPECT_EQ(contentOf(installedWavetable()), contentOf(files::resourceFolder() / "Waves" / "Wavetable Example.wav"));
}

TEST_F(FirstStartTest, NothingToInstallStillMarksTheFirstStart) {
    loadProcessWideContent();  // before the bundle goes missing
    files::setResourceFolderForTesting(root.path() / "no bundle");
    auto engine = QBDSP::create(true);
    files::resetResourceFolderForTesting();

    EXPECT_TRUE(firstStartMarked());
    EXPECT_TRUE(fs::is_directory(firststart::waveFolder()));
    EXPECT_FALSE(fs::exists(installedWavetable()));
    EXPECT_TRUE(poolSampleFiles().empty());
}

// Two programs starting together in one container: the second waits for the
// first to finish and then finds the mark.
TEST_F(FirstStartTest, OfTwoProgramsStartingTogetherOnlyOneInstalls) {
    { SampleCache prepared; }  // the catalogue exists before both start
    const std::set<std::string> before = poolSampleFiles();
    int startSignal[2];
    ASSERT_EQ(pipe(startSignal), 0);
    std::array<pid_t, 2> programs{};
    for (pid_t& program : programs) {
        program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            close(startSignal[1]);
            SampleCache pool;
            char go;
            (void)!read(startSignal[0], &go, 1);  // returns when the parent closes its end
            _exit(firststart::installDemoContentOnce(pool) ? 1 : 0);
        }
    }
    close(startSignal[0]);
    close(startSignal[1]);
    int installs = 0;
    for (pid_t program : programs) {
        int status = 0;
        ASSERT_EQ(waitpid(program, &status, 0), program);
        ASSERT_TRUE(WIFEXITED(status));
        installs += WEXITSTATUS(status);
    }
    EXPECT_EQ(installs, 1);
    EXPECT_TRUE(firstStartMarked());
    // The four new loops once each: no second copy under another name.
    EXPECT_EQ(poolSampleFiles().size(), before.size() + 4);
    EXPECT_EQ(sampleEntries(), poolSampleFiles().size());
}

// Factory loops in the pool with their pool files.
int installedFactoryLoops() {
    auto value = plist::readFile(SampleCache::catalogueFile());
    const plist::Dictionary* entries = value ? value->dictionary() : nullptr;
    int installed = 0;
    for (const auto& [key, entry] : entries ? *entries : plist::Dictionary{}) {
        const plist::Value* file = entry.find("file");
        if (key == SampleCache::kWavetableSourcesKey || !entry.find("ROM") || !file || !file->string()) continue;
        if (fs::is_regular_file(*SampleCache::poolFilePath(*file->string()))) ++installed;
    }
    return installed;
}

// A first start on a disk that takes no large file (a file size limit, which
// holds for root too) installs none of the factory loops and says so; a
// later start with room installs them all.
TEST_F(FirstStartTest, FactoryLoopsMissedOnAFullDiskComeBackOnALaterStart) {
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit small{16384, 16384};
        setrlimit(RLIMIT_FSIZE, &small);
        auto engine = QBDSP::create(true);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_LT(installedFactoryLoops(), 4) << "the limit let the loops through";

    auto engine = QBDSP::create(true);
    EXPECT_EQ(installedFactoryLoops(), 4);
}

}  // namespace
}  // namespace tonvaro::test
