#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/files/DataFolders.h"
#include "platform/files/FileLock.h"
#include "platform/files/Leftovers.h"
#include "platform/files/Resources.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::files {
namespace {

namespace fs = std::filesystem;

// Sets (or, for nullopt, clears) an environment variable for its lifetime.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(Files, DataRootFollowsTheEnvironmentAtEveryCall) {
    struct Case {
        std::optional<std::string> tonvaroHome, xdgDataHome;
        fs::path expected;
    };
    const Case cases[] = {
        {"/data/a", "/xdg", "/data/a"},
        {std::nullopt, "/xdg", "/xdg/tonvaro"},
        {"", "/xdg", "/xdg/tonvaro"},                                         // empty counts as unset
        {std::nullopt, std::nullopt, "/home/player/.local/share/tonvaro"},
        {std::nullopt, "relative/data", "/home/player/.local/share/tonvaro"},  // not absolute: ignored
    };
    ScopedEnvironment home("HOME", "/home/player");
    for (const Case& c : cases) {
        ScopedEnvironment root("TONVARO_HOME", c.tonvaroHome);
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(dataRoot(), c.expected);
        EXPECT_EQ(groupContainer(), c.expected / "group");
        EXPECT_EQ(documentsFolder(), c.expected / "documents");
    }
}

TEST(Files, ResourcesFoundOnlyWhenPresentAndInTheChosenFolder) {
    files::ScratchDataRoot forTesting, fromEnvironment;
    std::ofstream(forTesting.path() / "bank.sf2") << "x";
    std::ofstream(forTesting.path() / "README") << "x";
    std::ofstream(fromEnvironment.path() / "saw.bin") << "x";

    ScopedEnvironment resources("TONVARO_RESOURCES", fromEnvironment.path().string());
    EXPECT_EQ(resourcePath("saw", "bin"), fromEnvironment.path() / "saw.bin");

    setResourceFolderForTesting(forTesting.path());
    EXPECT_EQ(resourcePath("bank", "sf2"), forTesting.path() / "bank.sf2");
    EXPECT_EQ(resourcePath("README", ""), forTesting.path() / "README");
    EXPECT_EQ(resourcePath("bank", "wav"), std::nullopt);
    EXPECT_EQ(resourcePath("saw", "bin"), std::nullopt);

    resetResourceFolderForTesting();
    EXPECT_EQ(resourceFolder(), fromEnvironment.path());
    ScopedEnvironment unset("TONVARO_RESOURCES", std::nullopt);
    EXPECT_EQ(resourceFolder(), fs::path(TONVARO_BUILD_RESOURCE_DIR));
}

TEST(Files, AnInstalledProgramFindsItsResourcesUnderItsPrefix) {
    files::ScratchDataRoot prefix;
    fs::create_directories(prefix.path() / "bin");
    const fs::path program = prefix.path() / "bin" / "tonvaro";
    EXPECT_EQ(installedResourceFolder(program), std::nullopt) << "nothing installed yet";
    // Not inside share/tonvaro, which a personal install shares with the user's files.
    fs::create_directories(prefix.path() / "share" / "tonvaro" / "resources");
    EXPECT_EQ(installedResourceFolder(program), std::nullopt);
    fs::create_directories(prefix.path() / "share" / "tonvaro-resources");
    EXPECT_EQ(installedResourceFolder(program), prefix.path() / "share" / "tonvaro-resources");
}

// Whether another process could take the lock on `path` right now.
bool anotherProcessCanLock(const fs::path& path) {
    pid_t child = fork();
    if (child == 0) {
        int fd = open(path.c_str(), O_RDWR);
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Files, LockExcludesOtherProcessesWhileHeld) {
    files::ScratchDataRoot root;
    const fs::path lockFile = root.path() / "Options.plist.lock";
    {
        FileLock lock(lockFile);
        ASSERT_TRUE(lock.held());
        EXPECT_FALSE(anotherProcessCanLock(lockFile));
    }
    EXPECT_TRUE(anotherProcessCanLock(lockFile));
    EXPECT_FALSE(FileLock(root.path() / "missing" / "x.lock").held());
}

// Only the temporary files of atomic writes go, wherever a crash left them
// below the folder, and nothing inside the folder kept out.
TEST(Leftovers, OnlyAtomicWriteTemporariesAreRemoved) {
    files::ScratchDataRoot root;
    const fs::path base = root.path() / "data", kept = base / "documents";
    const std::vector<fs::path> temporaries = {base / ".Preferences.plist.a1B2c3", base / "group" / ".Options.plist.XyZ789",
                                               base / "group" / "Tonvaro" / "songs" / ".cat.plist.000000"};
    const std::vector<fs::path> others = {base / "group" / "Options.plist", base / ".hidden",
                                          base / "group" / ".cat.plist.12345",  // five letters: not mkostemp's
                                          base / "group" / ".cat.plist.12345-", kept / ".mine.wav.abcdef"};
    for (const auto& list : {temporaries, others})
        for (const fs::path& file : list) {
            fs::create_directories(file.parent_path());
            std::ofstream(file) << "x";
        }
    fs::create_directories(base / "group" / ".folder.abcdef");
    removeAtomicWriteLeftovers(base, kept);
    for (const fs::path& file : temporaries) EXPECT_FALSE(fs::exists(file)) << file;
    for (const fs::path& file : others) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(base / "group" / ".folder.abcdef")) << "only files";
}

}  // namespace
}  // namespace tonvaro::files
