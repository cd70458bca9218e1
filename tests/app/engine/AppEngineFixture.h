#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app/engine/AppEngine.h"
#include "engine/store/SongList.h"
#include "tests/engine/store/PatternEngineFixture.h"

namespace tonvaro::test {

// The pattern-engine fixture with the app's engine in place of the plug-in's,
// this process as the app, and the process-wide song and user-preset lists
// restored afterwards.
class AppEngineTest : public PatternEngineTest {
protected:
    // The first app engine of the process loads the app's shared content
    // (the songs among it) once; that happens here, in a root of its own,
    // so that no test finds files of it in its data root.
    static void SetUpTestSuite() {
        files::ScratchDataRoot scratch;
        TAVFile::purgeOptions();
        QBDSP::create<AppEngine>().reset();
        TAVFile::purgeOptions();
    }
    void SetUp() override {
        PatternEngineTest::SetUp();
        engine.reset();
        ChangeNotices::setThisExecutable(Executable::App);
        app = QBDSP::create<AppEngine>();
        loadAndSwitch(*app, 0);
    }
    void TearDown() override {
        app.reset();
        Songs().assign(savedSongs_);
        QBDSP::userPresetList = savedUserPresets_;
        PatternEngineTest::TearDown();
    }

    std::filesystem::path songsFolder() const { return productFolder() / "songs"; }

    static std::string bytesOf(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Runs `operation` in a child process that cannot override file
    // permissions (the tests may run as root), with the product folder and
    // everything in it read-only; its result, or none when the child could
    // not drop root's privileges.
    std::optional<bool> withReadOnlyProductFolder(const std::function<bool()>& operation) {
        namespace fs = std::filesystem;
        fs::permissions(root.path(), fs::perms(0755));
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root.path()))
            fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
        fs::permissions(productFolder(), fs::perms(0555));
        if (fs::exists(songsFolder())) fs::permissions(songsFolder(), fs::perms(0555));
        pid_t child = fork();
        if (child == 0) {
            constexpr uid_t kNobody = 65534;
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
                _exit(2);
            _exit(operation() ? 1 : 0);
        }
        int status = 0;
        const bool waited = waitpid(child, &status, 0) == child;
        fs::permissions(productFolder(), fs::perms(0755));
        if (fs::exists(songsFolder())) fs::permissions(songsFolder(), fs::perms(0755));
        if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) == 2) return std::nullopt;
        return WEXITSTATUS(status) == 1;
    }

    std::unique_ptr<AppEngine> app;

private:
    plist::Array savedSongs_ = Songs().all();
    plist::Value savedUserPresets_ = QBDSP::userPresetList;
};

}  // namespace tonvaro::test
