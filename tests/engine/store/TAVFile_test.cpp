/*
 * Checks TAVFile's shared options file and its helpers for paths, copies, moves, deletions and
 * random names. The options live in a cache inside TAVFile: globalOptions fills it from disk,
 * callers edit it in place, and synchronizeOptions merges those edits into whatever the file holds
 * by then. Other programs are imitated by writing the file directly or by forking a real process.
 * The cache outlasts a single test, so the fixture purges it before and after each one, while a
 * scratch data root keeps the files apart.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/store/TAVFile.h"
#include "platform/plist/Plist.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

namespace fs = std::filesystem;
using plist::Array;
using plist::Dictionary;
using plist::Value;

// A file that cannot be opened reads as an empty string, so only a comparison with non-empty text
// proves that the file exists.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file, but the parent folder must exist already. The temporary stream
// closes at the end of the statement, so the text can be read back at once.
void writeText(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

// The scratch root is a member, so it is built before SetUp and destroyed after TearDown. Both
// purges therefore run while the test's own folders are in force, and no cached options leak into
// the next test.
class TAVFileTest : public ::testing::Test {
protected:
    void SetUp() override { TAVFile::purgeOptions(); }
    void TearDown() override { TAVFile::purgeOptions(); }

    fs::path optionsFile() const { return root.path() / "group" / "Tonvaro" / "Options.plist"; }

    // Another program's cycle, done straight on the file.
    void otherProgramWrites(const Dictionary& options) {
        // The folder may not exist yet, since a test can write before TAVFile has touched the
        // file. A failed ASSERT here leaves only this helper, not the calling test.
        fs::create_directories(optionsFile().parent_path());
        ASSERT_TRUE(plist::writeFileAtomic(optionsFile(), options));
    }
    std::optional<Value> optionsOnDisk() const { return plist::readFile(optionsFile()); }

    files::ScratchDataRoot root;
};

TEST_F(TAVFileTest, OptionsWithoutAFileAreEmptyAndLeaveAnEmptyFile) {
    EXPECT_TRUE(TAVFile::globalOptions().empty());
    // Merely reading the options has created the file, with an empty dictionary in it.
    EXPECT_EQ(optionsOnDisk(), Value(Dictionary{}));
}

TEST_F(TAVFileTest, SynchronizeWithNothingCachedWritesNothing) {
    TAVFile::synchronizeOptions();
    EXPECT_FALSE(fs::exists(optionsFile()));

    // A change dropped by purging is gone: the later synchronize has nothing to write.
    otherProgramWrites({{"Octave", 3}});
    TAVFile::globalOptions()["Octave"] = 4;
    TAVFile::purgeOptions();
    TAVFile::synchronizeOptions();
    EXPECT_EQ(optionsOnDisk(), Value(Dictionary{{"Octave", 3}}));
}

TEST_F(TAVFileTest, AnotherProgramsChangeIsSeenOnlyAfterTheCacheIsDropped) {
    const std::pair<const char*, std::function<void()>> drops[] = {
        {"synchronize", TAVFile::synchronizeOptions},
        {"purge", TAVFile::purgeOptions},
    };
    for (const auto& [name, drop] : drops) {
        otherProgramWrites({});
        // Fills the cache from the empty file; without this read the write below would be seen
        // straight away and the check would prove nothing.
        TAVFile::globalOptions();
        otherProgramWrites({{"SyncPatterns", Dictionary{{"TO_AU", 1}}}});
        EXPECT_FALSE(TAVFile::globalOptions().contains("SyncPatterns")) << name;
        drop();
        EXPECT_TRUE(TAVFile::globalOptions().contains("SyncPatterns")) << name;
        // The second round has to start without a cache, or its first read would still return the
        // first round's options.
        TAVFile::purgeOptions();
    }
}

TEST_F(TAVFileTest, CyclesOfTwoProgramsKeepBothProgramsChanges) {
    // This is the common starting point. Each side's changes are judged against it when the cycle
    // ends.
    otherProgramWrites({{"Shared", 1}, {"Dropped", 1}, {"SyncPatterns", Dictionary{{"LIST", Array{3}}, {"TO_AU2", 1}}}});

    // This program starts a cycle: the multi-output plug-in clears its flag.
    Dictionary& options = TAVFile::globalOptions();
    // Removals have to count as changes too. The file still holds "TO_AU2" and "Dropped" when this
    // cycle is written, so simply adding the cached keys to the file would bring both back.
    options["SyncPatterns"].dictionary()->erase("TO_AU2");
    options.erase("Dropped");
    options["Limiter"] = 1;

    // Meanwhile the app finishes its own cycle on the file.
    otherProgramWrites({{"Shared", 1},
                        {"Dropped", 1},
                        {"Metronome", 0.5},
                        {"SyncPatterns", Dictionary{{"LIST", Array{3}}, {"TO_AU2", 1}, {"TO_ST", 1}}}});

    TAVFile::synchronizeOptions();
    // "Limiter" and the two removals come from this program, "Metronome" and "TO_ST" from the
    // other one. "SyncPatterns" was changed by both, so it must be merged key by key inside;
    // taking either side's whole dictionary would lose "TO_ST" or restore "TO_AU2".
    EXPECT_EQ(optionsOnDisk(), Value(Dictionary{{"Shared", 1},
                                                {"Metronome", 0.5},
                                                {"Limiter", 1},
                                                {"SyncPatterns", Dictionary{{"LIST", Array{3}}, {"TO_ST", 1}}}}));
}

// Two real processes run read-modify-write cycles on the same file at once;
// none of their changes may be lost.
TEST_F(TAVFileTest, ConcurrentCyclesOfTwoProcessesLoseNothing) {
    constexpr int kCycles = 100;
    auto runCycles = [](const std::string& who) {
        for (int i = 0; i < kCycles; ++i) {
            // Has to be fetched again in each cycle, because a successful synchronize drops the
            // cache that the reference points into.
            Dictionary& options = TAVFile::globalOptions();
            std::string key = who + std::to_string(i);
            options[key] = i;
            // The first access creates an empty value, which the next line turns into a
            // dictionary. Both processes edit this same nested dictionary, so the merge is tested
            // below the top level as well.
            Value& nested = options["Nested"];
            if (!nested.isDictionary()) nested = Dictionary{};
            (*nested.dictionary())[key] = true;
            TAVFile::synchronizeOptions();
        }
    };
    TAVFile::globalOptions();  // creates the file, so both start from it
    // The child starts as a copy of this process's memory, so a filled cache would be inherited;
    // after the purge each side reads the file for itself.
    TAVFile::purgeOptions();
    pid_t child = fork();
    if (child == 0) {
        runCycles("child");
        // Ends the child at once: it must not go on to the parent's checks, run exit handlers or
        // flush output buffers copied from the parent.
        _exit(0);
    }
    runCycles("parent");
    int status = 0;
    // The child has to be finished before the file is judged. The parent's last synchronize
    // dropped its cache, so the read below sees the cycles of both processes.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const Dictionary& options = TAVFile::globalOptions();
    auto nested = options.find("Nested");
    ASSERT_TRUE(nested != options.end() && nested->second.isDictionary());
    for (const char* who : {"parent", "child"}) {
        for (int i = 0; i < kCycles; ++i) {
            std::string key = who + std::to_string(i);
            EXPECT_TRUE(options.contains(key)) << key;
            EXPECT_TRUE(nested->second.find(key)) << key;
        }
    }
}

TEST_F(TAVFileTest, UnreadableOptionsReadAsEmptyAndStayUntilAChangeIsSynchronized) {
    fs::create_directories(optionsFile().parent_path());
    // The text breaks off inside the integer, before any closing tag, so it does not parse as a
    // property list.
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>Octave</key><integer>3";
    writeText(optionsFile(), damaged);

    EXPECT_TRUE(TAVFile::globalOptions().empty());
    TAVFile::synchronizeOptions();  // nothing changed: nothing written
    EXPECT_EQ(contentOf(optionsFile()), damaged);

    TAVFile::globalOptions()["Octave"] = 4;
    TAVFile::synchronizeOptions();
    // The written file holds just the new value; nothing is salvaged from the damaged text.
    EXPECT_EQ(optionsOnDisk(), Value(Dictionary{{"Octave", 4}}));
}

// A write that cannot replace the file (here a folder stands where the
// file goes, which no write replaces, also for root) says so, and the value
// the user set stays in force instead of reverting at the next read; once
// the file can be written again, the next synchronize writes it.
TEST_F(TAVFileTest, AFailedOptionsWriteSaysSoAndKeepsTheValue) {
    fs::create_directories(optionsFile() / "in the way");
    TAVFile::globalOptions()["defaultBusses"] = 3;
    EXPECT_FALSE(TAVFile::synchronizeOptions());
    EXPECT_FALSE(TAVFile::optionsError().empty());
    // Unlike a successful synchronize, a failed one must keep the cache, since the pending value
    // exists nowhere else.
    EXPECT_EQ(TAVFile::globalOptions().at("defaultBusses"), Value(3));
    EXPECT_FALSE(TAVFile::updateOptions([](Dictionary& options) { options["Octave"] = 2; }));
    EXPECT_EQ(TAVFile::globalOptions().at("defaultBusses"), Value(3));

    fs::remove_all(optionsFile());
    EXPECT_TRUE(TAVFile::synchronizeOptions());
    // Only the earlier pending value arrives. The "Octave" edit of the failed update was not kept
    // for later: its caller got false and has to repeat it.
    EXPECT_EQ(optionsOnDisk(), Value(Dictionary{{"defaultBusses", 3}}));
}

// A read-modify-write edits what the file holds now, with this process's
// pending changes, in one step under the lock.
TEST_F(TAVFileTest, UpdateOptionsEditsTheFileAsItIsNow) {
    otherProgramWrites({{"LIST", Array{1}}, {"Octave", 3}});
    TAVFile::globalOptions()["Limiter"] = 1;  // pending here
    // The cache still has the list as [1] while the file now has [1, 2]. The callback must be
    // given the file's list, so appending 7 makes [1, 2, 7]; working on the cached list would make
    // [1, 7].
    otherProgramWrites({{"LIST", Array{1, 2}}, {"Octave", 3}});
    ASSERT_TRUE(TAVFile::updateOptions([](Dictionary& options) { options["LIST"].array()->emplace_back(7); }));
    EXPECT_EQ(optionsOnDisk(), Value(Dictionary{{"LIST", Array{1, 2, 7}}, {"Octave", 3}, {"Limiter", 1}}));
    EXPECT_EQ(TAVFile::globalOptions().at("LIST"), Value(Array{1, 2, 7}));
}

TEST_F(TAVFileTest, DeleteGlobalOptionsLeavesAnEmptyFileAndDropsTheCache) {
    otherProgramWrites({{"FirstStartAU", 1}});
    TAVFile::globalOptions()["Unsynchronized"] = 1;

    TAVFile::deleteGlobalOptions();
    // The disk is checked before globalOptions is called, because that call creates an empty file
    // itself and would hide a missing one.
    EXPECT_EQ(optionsOnDisk(), Value(Dictionary{}));
    EXPECT_TRUE(TAVFile::globalOptions().empty());
}

TEST_F(TAVFileTest, PathsJoinTheFolderSubfolderAndName) {
    const fs::path group = root.path() / "group", documents = root.path() / "documents";
    EXPECT_EQ(TAVFile::pathToGroupsFile("Options.plist", "Tonvaro"), optionsFile());
    // Without a subfolder the name goes straight into the group folder, and an empty name gives
    // the subfolder itself.
    EXPECT_EQ(TAVFile::pathToGroupsFile("tmp", std::nullopt), group / "tmp");
    EXPECT_EQ(TAVFile::pathToGroupsFile("", "Tonvaro/AU"), group / "Tonvaro" / "AU");
    // Joining with an absolute right-hand path makes std::filesystem discard the left side.
    // Leading slashes must therefore be dropped first, or "/escape" would point outside the group
    // folder.
    EXPECT_EQ(TAVFile::pathToGroupsFile("/escape", "/samples"), group / "samples" / "escape");
    EXPECT_EQ(TAVFile::pathToDocumentFile("loop.wav"), documents / "loop.wav");
    EXPECT_EQ(TAVFile::pathToDocumentFile("loop.wav", "Wave"), documents / "Wave" / "loop.wav");
}

TEST_F(TAVFileTest, ExistenceAndFolderQueries) {
    const fs::path file = root.path() / "file", folder = root.path() / "folder";
    writeText(file, "x");
    fs::create_directory(folder);
    fs::create_symlink(root.path() / "nowhere", root.path() / "dangling");
    fs::create_directory_symlink(folder, root.path() / "folderLink");
    struct Case {
        fs::path path;
        bool exists, directory;
    };
    // Existence looks at the link itself, so a dangling link exists, whereas the folder query
    // follows links. A path below a plain file counts as absent, not as an error.
    const Case cases[] = {
        {file, true, false},
        {folder, true, true},
        {root.path() / "missing", false, false},
        {root.path() / "dangling", true, false},
        {root.path() / "folderLink", true, true},
        {file / "below", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TAVFile::fileExistsAtPath(c.path), c.exists) << c.path;
        EXPECT_EQ(TAVFile::isDirectory(c.path), c.directory) << c.path;
    }

    EXPECT_TRUE(TAVFile::checkFolderAtPath(root.path() / "a" / "b" / "c"));
    EXPECT_TRUE(TAVFile::isDirectory(root.path() / "a" / "b" / "c"));
    // A true result therefore means only that the path is occupied; a caller that needs a folder
    // has to ask isDirectory as well.
    EXPECT_TRUE(TAVFile::checkFolderAtPath(file));  // something is there already
    EXPECT_FALSE(TAVFile::checkFolderAtPath(file / "below"));
}

TEST_F(TAVFileTest, DeleteFileRemovesWhateverIsThereAndAcceptsNothing) {
    const fs::path folder = root.path() / "folder";
    fs::create_directories(folder / "inner");
    writeText(folder / "inner" / "file", "x");
    writeText(root.path() / "file", "x");
    fs::create_symlink(root.path() / "nowhere", root.path() / "dangling");
    // Deleting something missing is a success, because the wanted state is already reached. The
    // dangling link is checked with fileExistsAtPath since fs::exists follows links and would
    // report it gone even if it were still there.
    for (const char* name : {"missing", "file", "folder", "dangling"}) {
        EXPECT_TRUE(TAVFile::deleteFile(root.path() / name)) << name;
        EXPECT_FALSE(TAVFile::fileExistsAtPath(root.path() / name)) << name;
    }
}

TEST_F(TAVFileTest, DeleteSubfolderRemovesOnlyANamedSubfolder) {
    fs::create_directories(root.path() / "documents" / "Wave");
    fs::create_directories(root.path() / "group" / "tmp" / "zip");
    EXPECT_TRUE(TAVFile::deleteDocumentSubfolder("Wave"));
    EXPECT_TRUE(TAVFile::deleteGroupsSubfolder("tmp"));
    EXPECT_FALSE(fs::exists(root.path() / "documents" / "Wave"));
    EXPECT_FALSE(fs::exists(root.path() / "group" / "tmp"));

    // An empty name would resolve to the documents or group folder itself, so it must be refused
    // or everything in that folder would go.
    EXPECT_FALSE(TAVFile::deleteDocumentSubfolder(""));
    EXPECT_FALSE(TAVFile::deleteGroupsSubfolder(""));
    EXPECT_TRUE(fs::exists(root.path() / "documents"));
    EXPECT_TRUE(fs::exists(root.path() / "group"));
}

TEST_F(TAVFileTest, CopyFileNeverOverwritesAndLeavesNothingWhenItFails) {
    const fs::path source = root.path() / "source", destination = root.path() / "destination";
    writeText(source, "new");
    writeText(destination, "old");
    // An occupied destination is a failure, and its content has to survive.
    EXPECT_FALSE(TAVFile::copyFile(source, destination));
    EXPECT_EQ(contentOf(destination), "old");

    EXPECT_FALSE(TAVFile::copyFile(root.path() / "missing", root.path() / "copy"));
    EXPECT_FALSE(fs::exists(root.path() / "copy"));

    fs::create_directories(root.path() / "folder" / "inner");
    writeText(root.path() / "folder" / "inner" / "file", "deep");
    EXPECT_TRUE(TAVFile::copyFile(root.path() / "folder", root.path() / "folderCopy"));
    EXPECT_EQ(contentOf(root.path() / "folderCopy" / "inner" / "file"), "deep");
}

using Transfer = bool (*)(const fs::path&, const fs::path&);
// Copy and move share one signature, so the tests below run both through the same steps and use
// the name only in messages and where the outcome differs.
const std::pair<const char*, Transfer> kOverwriting[] = {
    {"copy", TAVFile::copyFileWithOverwrite},
    {"move", TAVFile::moveFileWithOverwrite},
};

TEST_F(TAVFileTest, OverwriteReplacesFilesAndFolders) {
    for (const auto& [name, transfer] : kOverwriting) {
        for (const char* occupant : {"nothing", "file", "folder"}) {
            SCOPED_TRACE(std::string(name) + " over " + occupant);
            const fs::path source = root.path() / "source", destination = root.path() / "destination";
            writeText(source, "new");
            // The comparison goes through std::string because comparing two character pointers
            // would compare addresses.
            if (occupant == std::string("file")) writeText(destination, "old");
            // The inner folder makes the destination non-empty, so it takes a recursive removal to
            // clear the way.
            if (occupant == std::string("folder")) fs::create_directories(destination / "inner");

            EXPECT_TRUE(transfer(source, destination));
            EXPECT_EQ(contentOf(destination), "new");
            EXPECT_EQ(fs::exists(source), name == std::string("copy"));
            // Clears both paths so that the next of the six rounds starts with only the occupant
            // it sets up.
            fs::remove_all(source);
            fs::remove_all(destination);
        }
    }
}

// Runs `operation` in a child process that cannot override permissions (the
// tests may run as root) and returns its result; nullopt when the child could
// not drop root's privileges.
std::optional<bool> resultWithoutPrivileges(const std::function<bool()>& operation) {
    // The result travels in the exit status: 0 for false, 1 for true, 2 when privileges could not
    // be dropped. A child that does not exit normally also yields nullopt.
    pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The order matters: once the user ID is given up, the process may no longer change its
        // groups. A process that is not root skips all three calls and runs the operation
        // directly.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        _exit(operation() ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2) return std::nullopt;
    return WEXITSTATUS(status) == 1;
}

// A file in a read-only folder cannot be removed, yet the file itself takes
// writes: an overwrite that went on after the failed removal would change it.
TEST_F(TAVFileTest, OverwriteDoesNothingWhenTheDestinationCannotBeRemoved) {
    const fs::path locked = root.path() / "locked", destination = locked / "destination";
    const fs::path source = root.path() / "source";
    fs::create_directory(locked);
    writeText(destination, "old");
    writeText(source, "new");
    // The child may run as another user, who must be able to reach the files and to write in the
    // scratch root. With that granted, the locked folder is the only obstacle left.
    fs::permissions(root.path(), fs::perms(0777));
    fs::permissions(destination, fs::perms(0666));
    fs::permissions(source, fs::perms(0644));
    // Has to come last: a process without root could no longer create the destination once the
    // folder is read-only.
    fs::permissions(locked, fs::perms(0555));
    for (const auto& [name, transfer] : kOverwriting) {
        // The init-capture copies the function pointer into the lambda, since capturing a
        // structured binding directly is not accepted by every compiler and language mode.
        auto result = resultWithoutPrivileges([&, transfer = transfer] { return transfer(source, destination); });
        if (!result) {
            // GTEST_SKIP returns from the test, so the folder has to be unlocked here; the
            // unlocking at the end would not be reached.
            fs::permissions(locked, fs::perms(0755));
            GTEST_SKIP() << "cannot run without privileges";
        }
        EXPECT_FALSE(*result) << name;
        EXPECT_EQ(contentOf(destination), "old") << name;
        EXPECT_EQ(contentOf(source), "new") << name;
    }
    fs::permissions(locked, fs::perms(0755));  // so the temporary root can be removed without root
}

TEST_F(TAVFileTest, OverwriteRefusesAMissingSourceAndKeepsAFileMovedOntoItself) {
    const fs::path file = root.path() / "file";
    writeText(file, "kept");
    for (const auto& [name, transfer] : kOverwriting) {
        // The source must be checked before the destination is removed, otherwise a wrong source
        // path would cost the user the existing file.
        EXPECT_FALSE(transfer(root.path() / "missing", file)) << name;
        // With source and destination the same, removing the destination first would destroy the
        // only copy. Nothing needs doing, and that counts as success.
        EXPECT_TRUE(transfer(file, file)) << name;
        EXPECT_EQ(contentOf(file), "kept") << name;
    }
}

TEST_F(TAVFileTest, MoveWorksAcrossFileSystems) {
    struct stat shm {}, data {};
    // A plain rename fails between file systems, so the move has to copy and then delete. The
    // device numbers must differ, or this test would only repeat the ordinary case.
    if (stat("/dev/shm", &shm) != 0 || stat(root.path().c_str(), &data) != 0 || shm.st_dev == data.st_dev) {
        GTEST_SKIP() << "needs /dev/shm on a file system other than the data root";
    }
    // Has to be a writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/dev/shm/tonvaro-move-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const fs::path elsewhere = pattern;
    fs::create_directories(elsewhere / "take" / "inner");
    writeText(elsewhere / "take" / "inner" / "file", "moved");

    EXPECT_TRUE(TAVFile::moveFileWithOverwrite(elsewhere / "take", root.path() / "taken"));
    EXPECT_EQ(contentOf(root.path() / "taken" / "inner" / "file"), "moved");
    EXPECT_FALSE(fs::exists(elsewhere / "take"));
    // This folder lies outside the scratch root, so the test removes it itself.
    fs::remove_all(elsewhere);
}

TEST_F(TAVFileTest, RandomFileNameHasTenDigitsAndOneMorePerNameTaken) {
    const fs::path folder = root.path();
    auto digitsOf = [](const fs::path& path) { return path.stem().string(); };
    // An empty text would pass as digits too, which is why the length is checked as well.
    auto isDigits = [](const std::string& text) {
        return text.find_first_not_of("0123456789") == std::string::npos;
    };

    TAVFile::seedFileNamesForTesting(7);
    const fs::path first = TAVFile::randomFileNameInFolder(folder, "wav");
    EXPECT_EQ(first.parent_path(), folder);
    EXPECT_EQ(first.extension(), ".wav");
    EXPECT_EQ(digitsOf(first).size(), 10u);
    EXPECT_TRUE(isDigits(digitsOf(first)));

    // The same seed meets the taken names again: a file, then a folder.
    writeText(first, "taken");
    // Reseeding makes the generator produce the same ten digits, which are now taken, so one digit
    // is appended: 10 + 1 = 11. The third call meets both taken names and ends at 12.
    TAVFile::seedFileNamesForTesting(7);
    const fs::path second = TAVFile::randomFileNameInFolder(folder, "wav");
    EXPECT_EQ(digitsOf(second).size(), 11u);
    EXPECT_TRUE(digitsOf(second).starts_with(digitsOf(first)));

    fs::create_directory(second);
    TAVFile::seedFileNamesForTesting(7);
    const fs::path third = TAVFile::randomFileNameInFolder(folder, "wav");
    EXPECT_EQ(digitsOf(third).size(), 12u);
    EXPECT_TRUE(digitsOf(third).starts_with(digitsOf(second)));
    // Only a name is returned and nothing is created, so the name counts as free until the caller
    // writes to it.
    EXPECT_FALSE(fs::exists(third));

    // An empty extension must add no dot, so the whole file name is the ten digits.
    const fs::path bare = TAVFile::randomFileNameInFolder(folder, "");
    EXPECT_EQ(bare.filename().string().size(), 10u);
    EXPECT_TRUE(isDigits(bare.filename().string()));
}

}  // namespace
}  // namespace tonvaro
