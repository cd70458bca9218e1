#include "engine/store/FirstStart.h"

#include <mutex>
#include <optional>

#include "engine/store/SampleCache.h"
#include "engine/store/TAVFile.h"
#include "platform/files/FileLock.h"
#include "platform/files/Resources.h"

namespace tonvaro::firststart {

namespace fs = std::filesystem;

namespace {

struct DemoLoop {
    std::string_view name;
    bool factory;
};

// In install order; the factory flag keeps the first four in the pool for good.
constexpr DemoLoop kDemoLoops[] = {
    {"Breakbeat Loop 1", true}, {"Breakbeat Loop 2", true}, {"HipHop Loop 1", true}, {"HipHop Loop 2", true},
    {"House Loop 1", false},    {"House Loop 2", false},    {"House Loop 3", false}, {"House Loop 4", false},
};

constexpr std::string_view kWavetableExample = "Wavetable Example";

// The options lock is held only for each read and write of the options
// (holding it across the install would stall every other program's
// options); this lock spans the check, the install and the mark instead.
fs::path lockFile() { return TAVFile::pathToGroupsFile("FirstStartAU.lock", TAVFile::kProductFolder); }

void importDemoLoops(SampleCache& pool) {
    for (const DemoLoop& loop : kDemoLoops) {
        auto path = files::resourcePath(loop.name, "wav");
        // Only the pool needs them: no part holds them yet, so the slot is not kept.
        if (path) pool.releaseSample(pool.importSampleFromFile(*path, loop.factory));
    }
}

void copyWavetableExample() {
    // The bundle keeps its wavetables, the example among them, in "Waves".
    std::string name(kWavetableExample);
    auto source = files::resourcePath("Waves/" + name, "wav");
    if (source) TAVFile::copyFileWithOverwrite(*source, waveFolder() / (name + ".wav"));
}

void install(SampleCache& pool) {
    TAVFile::checkFolderAtPath(waveFolder());
    importDemoLoops(pool);
    copyWavetableExample();
}

}  // namespace

fs::path auFolder() { return TAVFile::pathToGroupsFile("AU", TAVFile::kProductFolder); }

fs::path waveFolder() { return auFolder() / "Wave"; }

bool installDemoContentOnce(SampleCache& pool) {
    static std::mutex inProcess;  // engines of one process share the options cache
    std::lock_guard guard(inProcess);
    TAVFile::checkFolderAtPath(lockFile().parent_path());
    files::FileLock acrossPrograms(lockFile());
    // Whatever another program wrote while this one waited counts.
    TAVFile::purgeOptions();
    if (TAVFile::globalOptions().contains(std::string(kOptionKey))) return false;
    install(pool);
    TAVFile::globalOptions()[std::string(kOptionKey)] = 1;
    TAVFile::synchronizeOptions();
    return true;
}

}  // namespace tonvaro::firststart
