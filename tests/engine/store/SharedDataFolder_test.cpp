#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <map>
#include <set>
#include <string>

#include "tests/engine/store/PatternEngineFixture.h"

namespace tonvaro::test {
namespace {

namespace fs = std::filesystem;

// The three programs (the app and both plug-in builds) on one data folder,
// each a process of its own, as on a user's machine.
class SharedDataFolderTest : public PatternEngineTest {
protected:
    // Forks a program that waits for the start signal, runs `work` and
    // exits with its result.
    template <typename Work>
    pid_t startProgram(Executable executable, Work work) {
        const pid_t program = fork();
        if (program != 0) return program;
        close(startSignal_[1]);
        char go;
        (void)!read(startSignal_[0], &go, 1);  // returns when the parent closes its end
        ChangeNotices::setThisExecutable(executable);
        TAVFile::purgeOptions();
        _exit(work());
    }
    void openStartSignal() { ASSERT_EQ(pipe(startSignal_), 0); }
    void giveStartSignal() {
        close(startSignal_[0]);
        close(startSignal_[1]);
    }
    static int exitCodeOf(pid_t program) {
        int status = 0;
        if (waitpid(program, &status, 0) != program || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    // Catalogue keys of the samples each user pattern file names, counted.
    static std::map<std::string, int64_t> samplesNamedByPatternFiles() {
        std::map<std::string, int64_t> counts;
        for (int32_t n = 0; n < PatternFiles::kUserPatterns; ++n) {
            auto pattern = PatternFiles::readUserPattern(n);
            if (!pattern) continue;
            for (const auto& [key, value] : *pattern)
                if (key.find("smp") != std::string::npos && value.data()) ++counts[crypto::base64Encode(*value.data())];
        }
        return counts;
    }
    static std::set<std::string> poolFiles() {
        std::set<std::string> bases;
        for (const auto& file : fs::directory_iterator(SampleCache::poolFolder()))
            if (file.path().extension() == ".plist" && file.path().filename() != SampleCache::kCatalogueFileName)
                bases.insert(file.path().stem().string());
        return bases;
    }

    int startSignal_[2] = {-1, -1};
};

// Each program imports a new WAV into part 1 every second round and saves
// to U00-U05, all three at once, and now and then a program starts (its
// clean-up runs). Afterwards every pattern names a sample that is in the
// pool, the catalogue counts exactly what the files name, no pool file is
// left that the catalogue does not name, and a fresh start opens every
// saved pattern with its sample.
TEST_F(SharedDataFolderTest, ThreeProgramsImportingAndSavingAtOnceLoseNoSample) {
    constexpr int kRounds = 36;
    constexpr int kSlots = 6;
    engine.reset();
    openStartSignal();
    std::vector<pid_t> programs;
    const std::array<Executable, 3> executables{Executable::App, Executable::SingleOutputPlugin,
                                                Executable::MultiOutputPlugin};
    for (int p = 0; p < int(executables.size()); ++p) {
        programs.push_back(startProgram(executables[size_t(p)], [this, p] {
            std::unique_ptr<QBDSP> e = freshEngine();
            for (int round = 0; round < kRounds; ++round) {
                if (round % 2 == 0) {
                    const std::string name = "p" + std::to_string(p) + "_" + std::to_string(round) + ".wav";
                    const fs::path wav = writeWav(name, {int16_t(p * 1000 + round), 5, 9, 11});
                    std::string error;
                    if (!e->importSample(0, wav.string(), "/user/" + name, &error)) return 2;
                    waitForRenderCycle(*e);
                }
                if (!e->savePattern(round % kSlots)) return 3;
                if (round % 9 == 4) {
                    SampleCache starting;  // another program starts and cleans up
                }
            }
            return 0;
        }));
    }
    giveStartSignal();
    for (pid_t program : programs) EXPECT_EQ(exitCodeOf(program), 0);

    const plist::Dictionary entries = catalogue();
    const std::map<std::string, int64_t> named = samplesNamedByPatternFiles();
    ASSERT_FALSE(named.empty());
    std::set<std::string> cataloguedFiles;
    for (const auto& [key, value] : entries) {
        if (key == SampleCache::kWavetableSourcesKey || value.find("ROM")) continue;
        const plist::Value* file = value.find("file");
        ASSERT_TRUE(file && file->string()) << key;
        cataloguedFiles.insert(*file->string());
        auto count = named.find(key);
        EXPECT_EQ(*value.find("ref")->integer(), count == named.end() ? 0 : count->second) << key;
    }
    for (const auto& [key, count] : named) {
        auto entry = entries.find(key);
        ASSERT_NE(entry, entries.end()) << "a saved pattern names a sample the pool lost: " << key;
        EXPECT_TRUE(fs::is_regular_file(*SampleCache::poolFilePath(*entry->second.find("file")->string()))) << key;
    }
    std::set<std::string> unnamed;
    for (const std::string& base : poolFiles())
        if (!cataloguedFiles.contains(base)) unnamed.insert(base);
    for (const auto& [key, value] : entries)
        if (const plist::Value* file = value.find("file"); file && file->string()) unnamed.erase(*file->string());
    EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " pool files the catalogue does not name";

    auto fresh = freshEngine();
    for (int slot = 0; slot < kSlots; ++slot) {
        SCOPED_TRACE(slot);
        auto pattern = PatternFiles::readUserPattern(slot);
        ASSERT_TRUE(pattern);
        const plist::Value* sample = pattern->contains("0smp") ? &pattern->at("0smp") : nullptr;
        ASSERT_TRUE(sample && sample->data());
        loadAndSwitch(*fresh, slot);
        const one_cached_sample* opened = fresh->partRecord(0).sample;
        ASSERT_NE(opened, nullptr) << "the pattern opened without its sample";
        EXPECT_EQ(crypto::base64Encode(opened->hash), crypto::base64Encode(*sample->data()));
    }
}

// The app saves user patterns without pause while a plug-in starts, and
// reloads what is announced, again and again; once the saves end and the
// plug-in reloads as its panel does, every slot holds what its file holds.
TEST_F(SharedDataFolderTest, AProgramStartingDuringSavesEndsWithNoStaleSlot) {
    constexpr int kSlots = 64;
    engine.reset();
    int stopSignal[2];
    ASSERT_EQ(pipe(stopSignal), 0);
    ASSERT_EQ(fcntl(stopSignal[0], F_SETFL, O_NONBLOCK), 0);
    openStartSignal();
    const pid_t app = startProgram(Executable::App, [&] {
        close(stopSignal[1]);
        std::unique_ptr<QBDSP> e = freshEngine();
        for (int save = 0;; ++save) {
            char stop;
            if (read(stopSignal[0], &stop, 1) == 0) return 0;  // the parent closed its end
            e->patternName = "save " + std::to_string(save);
            if (!e->savePattern((save * 7) % kSlots)) return 3;
        }
    });
    close(stopSignal[0]);
    giveStartSignal();
    // Waits for the first saves, then starts (the start reads every file)
    // and reloads while the app goes on saving.
    while (!PatternFiles::readUserPattern(0)) usleep(1000);
    for (int start = 0; start < 4; ++start) {
        engine = freshEngine();
        QBDSP::reloadModifiedUserPatterns();
    }
    engine = freshEngine();
    close(stopSignal[1]);
    ASSERT_EQ(exitCodeOf(app), 0);

    QBDSP::reloadModifiedUserPatterns();
    for (int slot = 0; slot < kSlots; ++slot) {
        auto file = PatternFiles::readUserPattern(slot);
        const std::string onDisk = file && file->contains("XNAM") ? *file->at("XNAM").string() : "Init";
        EXPECT_EQ(QBDSP::getPresetName(slot), onDisk) << "slot " << slot;
    }
}

}  // namespace
}  // namespace tonvaro::test
