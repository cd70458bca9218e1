/*
 * Exports patterns, songs and banks to archives, imports them again and checks what the user's
 * slots, files and song list hold afterwards. Archives come either from the app's own export,
 * moved out of the staging folder before the next operation, or are zipped by hand to give an
 * import something old, foreign or damaged. Most checks look at a pattern twice, in the store in
 * memory and in its file, because an import has to change both or neither. The recovery test
 * builds the bank journal folder itself, in the state a crash would leave it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ArchiveScrambler.h"
#include "app/ShareArchive.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/zip/Zip.h"
#include "tests/app/engine/AppEngineFixture.h"

namespace tonvaro::test {
namespace {

namespace fs = std::filesystem;

class ArchivesTest : public AppEngineTest {
protected:
    // A user pattern that differs from the initial one, stored in slot and file.
    plist::Dictionary storeUserPattern(int32_t slot, const std::string& name) {
        plist::Dictionary pattern = initialPattern();
        // Initial patterns carry this key; it is taken out so that the stored copy counts as a
        // user's own pattern.
        pattern.erase("_INIT");
        pattern["XNAM"] = name;
        EXPECT_TRUE(PatternFiles::writeUserPattern(slot, pattern));
        QBPatterns->importPreset(slot, pattern);
        // Read back from the store rather than returned as built, so that a test compares like
        // with like when it reads the slot again after an import.
        return QBPatterns->exportPreset(slot);
    }
    // Moves an exported archive out of "tmp", which every operation clears.
    fs::path keep(const std::optional<std::string>& archive) {
        EXPECT_TRUE(archive);
        // The check above does not end the helper, so a failed export must not be dereferenced:
        // the path then ends in "none" and the test goes on to fail on it.
        const fs::path kept = root.path() / fs::path(archive.value_or("none")).filename();
        if (archive) fs::rename(*archive, kept);
        return kept;
    }
    fs::path zipOf(const plist::Dictionary& info, const std::map<std::string, std::string>& members = {}) {
        const fs::path folder = root.path() / "hand";
        // Starts from an empty folder, so that no member of an earlier call gets into this
        // archive.
        fs::remove_all(folder);
        fs::create_directories(folder);
        plist::writeFileAtomic(folder / "info.plist", info);
        // Written after info.plist, so a member of that name replaces the list made from `info`.
        // Tests use this to supply raw bytes that a dictionary could not express.
        for (const auto& [name, bytes] : members) writeBytes(folder / name, bytes);
        const fs::path archive = root.path() / "hand.vq48";
        EXPECT_TRUE(zip::zipFolder(folder, archive));
        return archive;
    }
};

TEST(ArchiveScrambler, IsItsOwnInverseAndDependsOnTheSeed) {
    const std::vector<uint8_t> bytes = {'<', 'p', 'l', 'i', 's', 't', '>', 0, 1, 2, 3, 255};
    const std::vector<uint8_t> scrambled = scrambleArchiveData(bytes, 0x80001234u);
    EXPECT_NE(scrambled, bytes);
    // One function does both directions: the second pass with the same seed gives back the input,
    // the 0 and 255 bytes included. The seeds tried here differ only in their last bit.
    EXPECT_EQ(scrambleArchiveData(scrambled, 0x80001234u), bytes);
    EXPECT_NE(scrambleArchiveData(bytes, 0x80001235u), scrambled);
}

TEST(ShareArchiveNames, UserNamesStayInTheStagingFolderAndMembersAreUserSlots) {
    EXPECT_EQ(ShareArchive::archivePath("Live", "song").filename(), "Live.song.vq48");
    // "/abs" matters as much as the dots: joining an absolute path onto a folder with
    // std::filesystem drops the folder. The parent must be exactly the staging folder, not merely
    // some folder below it.
    for (const char* name : {"../../evil", "/abs", "..", ""})
        EXPECT_EQ(ShareArchive::archivePath(name, "bank").parent_path(), ShareArchive::stagingFolder()) << name;
    EXPECT_EQ(ShareArchive::patternMemberNumber("pat007.dat", "dat"), 7);
    // In turn: one past the last slot 255, a sign among the digits, no number at all, another
    // extension than the one asked for, and four digits instead of three.
    for (const char* name : {"pat256.dat", "pat-01.dat", "patches.dat", "pat007.plist", "pat0070.dat"})
        EXPECT_FALSE(ShareArchive::patternMemberNumber(name, "dat")) << name;
}

TEST_F(ArchivesTest, PatternRoundTripUndoesTheScrambling) {
    const plist::Dictionary original = storeUserPattern(0, "Groove");
    // Neither exportPattern nor importPattern is given a slot; they work on the current pattern,
    // which this makes slot 0.
    loadAndSwitch(*app, 0);
    const fs::path archive = keep(app->exportPattern("Groove"));
    EXPECT_EQ(archive.filename(), "Groove.pattern.vq48");

    // Overwrites the slot and its file, so that the original can be back below only through the
    // import.
    storeUserPattern(0, "Other");
    ASSERT_EQ(app->importPattern(archive.string()), 1);
    EXPECT_EQ(stored(0), original);
    EXPECT_EQ(PatternFiles::readUserPattern(0), original);
    EXPECT_FALSE(fs::exists(ShareArchive::stagingFolder()));
}

TEST_F(ArchivesTest, NoPatternArchiveInSongMode) {
    app->globals.SSongMode = 1;
    EXPECT_FALSE(app->exportPattern("x"));
    app->globals.SSongMode = 0;
}

TEST_F(ArchivesTest, SongPatternsUsedRepeatedlyGoToOneEmptySlotFromTheStartCode) {
    const plist::Dictionary five = storeUserPattern(5, "Five");
    const plist::Dictionary seven = storeUserPattern(7, "Seven");
    auto position = [](int n) { return plist::Value(plist::Dictionary{{"#", n}, {"S", 1}, {"E", 4}, {"M", 0}}); };
    // Four positions on two patterns, 5, 7, 5, 5: the archive has to bring each pattern once,
    // however often it is played.
    Songs().assign({plist::Dictionary{{"NAME", "Live"}, {"GTMP", 0}, {"FILE", "1234567890.plist"}, {"CHG", 1},
                                      {"LIST", plist::Array{position(5), position(7), position(5), position(5)}}}});
    const fs::path archive = keep(app->exportSong("Live", 0));
    EXPECT_FALSE(app->exportSong("none", 1));

    // Leaves 12 as the only empty slot from the start code up, so the second pattern has to look
    // for room from 0 again.
    for (int32_t slot = 13; slot < 256; ++slot) storeUserPattern(slot, "Taken");
    // The result is 2 where the new song stands at index 1, behind the one already listed. A
    // refused archive gives 0 and a lack of empty slots -1, as the tests here show.
    ASSERT_EQ(app->importSong(archive.string(), 12), 2);
    const plist::Dictionary song = Songs().song(1).value();
    const plist::Array& list = *song.at("LIST").array();
    std::vector<int64_t> codes;
    for (const plist::Value& entry : list) codes.push_back(*entry.find("#")->integer());
    EXPECT_EQ(codes, (std::vector<int64_t>{12, 0, 12, 12}));  // 13-255 taken: wraps to 0
    EXPECT_EQ(stored(12), five);
    EXPECT_EQ(stored(0), seven);
    EXPECT_EQ(*song.at("NAME").string(), "Live");
    // The exported song had this key set; the imported one must not carry it over.
    EXPECT_FALSE(song.count("CHG"));

    // Only slots 1-4 (and 6, 8-11) are left; fill all but one: not enough room.
    for (int32_t slot = 1; slot < 12; ++slot) storeUserPattern(slot, "Taken");
    // Slots 0 and 12 hold the first import and the rest are now stored too. An import without room
    // must not leave a song behind whose patterns are missing, hence the size before and after.
    const std::size_t songs = Songs().size();
    EXPECT_EQ(app->importSong(archive.string(), 0), -1);
    EXPECT_EQ(Songs().size(), songs);
}

// A position on a slot that is empty where the song is made plays an empty
// pattern: it exports as no member and imports onto an empty slot that none
// of the song's patterns takes.
TEST_F(ArchivesTest, ASongWithAnEmptySlotSurvivesExportAndImport) {
    const plist::Dictionary five = storeUserPattern(5, "Five");
    ASSERT_TRUE(QBPatterns->isEmptyUserPreset(9));
    auto position = [](int n) { return plist::Value(plist::Dictionary{{"#", n}, {"S", 1}, {"E", 4}, {"M", 0}}); };
    Songs().assign({plist::Dictionary{{"NAME", "Gap"}, {"GTMP", 0}, {"FILE", "1234567890.plist"},
                                      {"LIST", plist::Array{position(9), position(5), position(9)}}}});
    const fs::path archive = keep(app->exportSong("Gap", 0));

    ASSERT_EQ(app->importSong(archive.string(), 20), 2);
    const plist::Dictionary song = Songs().song(1).value();
    const plist::Array& list = *song.at("LIST").array();
    std::vector<int64_t> codes;
    for (const plist::Value& entry : list) codes.push_back(*entry.find("#")->integer());
    ASSERT_EQ(codes.size(), 3u);
    // The start slot 20 goes to the real pattern although an empty position comes before it in the
    // list. Both positions on slot 9 share one other slot, which must still be empty after the
    // import.
    EXPECT_EQ(codes[1], 20);
    EXPECT_EQ(stored(20), five);
    EXPECT_EQ(codes[0], codes[2]);
    EXPECT_NE(codes[0], 20);
    EXPECT_TRUE(QBPatterns->isEmptyUserPreset(int32_t(codes[0])));

    // The empty position needs a slot of its own: with only one left, no room.
    for (int32_t slot = 0; slot < 256; ++slot)
        if (slot != 3 && QBPatterns->isEmptyUserPreset(slot)) storeUserPattern(slot, "Taken");
    EXPECT_EQ(app->importSong(archive.string(), 0), -1);
}

TEST_F(ArchivesTest, ForeignOrDamagedArchivesChangeNothing) {
    const plist::Dictionary mine = storeUserPattern(3, "Mine");
    const std::string mineFile = bytesOf(patternFile(3));
    // Makes slot 3 current, so that a pattern import that wrongly went through would hit the very
    // slot compared below.
    loadAndSwitch(*app, 3);
    writeBytes(root.path() / "text.vq48", "not a zip");
    const std::vector<fs::path> archives = {
        root.path() / "text.vq48",
        root.path() / "missing.vq48",
        zipOf({{"FMT", "SOMETHING"}}),
        zipOf({{"FMT", "VQ48BANK2"}, {"ID", int64_t(0x80000001)}}, {{"pat003.dat", "garbage"}}),
        zipOf({{"FMT", "VQ48SONG"}, {"ID", 1}, {"SONG", plist::Dictionary{{"LIST", plist::Array{
                                                    plist::Dictionary{{"#", -4}}}}}}}),
        zipOf({{"FMT", "VQ48PAT2"}, {"ID", 1}}, {{"pattern.dat", "garbage"}}),
        // An info list whose key holds U+0000, which once aborted the import.
        zipOf({}, {{"info.plist", bytesOf(TONVARO_TEST_FIXTURES "/plist/nul-key.bplist")}}),
    };
    for (const fs::path& archive : archives) {
        SCOPED_TRACE(archive.filename().string());
        // An empty string means a good archive, so a refusal has to come with a text for whichever
        // kind is asked for.
        for (const auto kind : {ShareArchive::Kind::Bank, ShareArchive::Kind::Song, ShareArchive::Kind::Pattern})
            EXPECT_FALSE(app->checkArchive(archive.string(), kind).empty());
        EXPECT_EQ(app->importBank(archive.string()), 0);
        EXPECT_FALSE(app->importRefusal().empty());
        EXPECT_EQ(app->importSong(archive.string(), 0), 0);
        EXPECT_FALSE(app->importRefusal().empty());
        EXPECT_EQ(app->importPattern(archive.string()), 0);
        EXPECT_FALSE(app->importRefusal().empty());
        // The file and the store are compared separately, since an import could spoil one and
        // leave the other.
        EXPECT_EQ(bytesOf(patternFile(3)), mineFile);
        EXPECT_EQ(stored(3), mine);
        EXPECT_FALSE(fs::exists(ShareArchive::stagingFolder()));
    }
    // The reason a user sees names what went wrong.
    app->importPattern(zipOf({{"FMT", "VQ48SONG"}}).string());
    EXPECT_EQ(app->importRefusal(), "an archive of another kind (VQ48SONG)");
    std::string huge = "<plist><array>";
    // 1 << 20 is 1048576, so the elements alone reach the limit named in the message and the array
    // around them is one value more.
    for (int i = 0; i < (1 << 20); ++i) huge += "<true/>";
    app->importPattern(zipOf({}, {{"info.plist", huge + "</array></plist>"}}).string());
    EXPECT_NE(app->importRefusal().find("info.plist: more than 1048576 values"), std::string::npos)
        << app->importRefusal();
}

// Every import and every check leaves no staging folder behind, and a good
// archive checks as good without changing anything.
TEST_F(ArchivesTest, ImportsAndChecksLeaveNoStagingFolder) {
    storeUserPattern(0, "Played");
    Songs().assign({plist::Value(plist::Dictionary{{"NAME", "S"}, {"LIST", plist::Array{plist::Dictionary{{"#", 0}}}}})});
    const fs::path song = keep(app->exportSong("S", 0));
    const fs::path bank = keep(app->exportBank("B"));
    const std::string before = bytesOf(patternFile(0));
    EXPECT_EQ(app->checkArchive(song.string(), ShareArchive::Kind::Song), "");
    EXPECT_EQ(app->checkArchive(bank.string(), ShareArchive::Kind::Bank), "");
    // A sound bank is still refused when a song is asked for.
    EXPECT_NE(app->checkArchive(bank.string(), ShareArchive::Kind::Song), "");
    EXPECT_FALSE(fs::exists(ShareArchive::stagingFolder()));
    // Slot 0 is taken, so the song's pattern goes to another slot and the file of slot 0 stays as
    // it was.
    EXPECT_EQ(app->importSong(song.string(), 0), 2);
    EXPECT_FALSE(fs::exists(ShareArchive::stagingFolder()));
    EXPECT_EQ(app->importBank(bank.string()), 1);
    EXPECT_FALSE(fs::exists(ShareArchive::stagingFolder()));
    EXPECT_EQ(bytesOf(patternFile(0)), before);
    // The journal folder must be gone after a completed import, or the next start would find it
    // and try to recover from it.
    EXPECT_FALSE(fs::exists(productFolder() / ShareArchive::kBankJournalName));
}

// A bank import written beside the user's bank: a crash before its commit
// point leaves the old bank, after it the next start completes the new one.
TEST_F(ArchivesTest, AnInterruptedBankImportIsFinishedOrDroppedAtTheNextStart) {
    // The comma expression stores the pattern first and then yields 2, so the bytes are read from
    // a file that already exists.
    const std::string oldTwo = bytesOf(patternFile((storeUserPattern(2, "Old"), 2)));
    storeUserPattern(5, "Old five");
    const fs::path journal = productFolder() / ShareArchive::kBankJournalName;
    // Lays out a journal with its new files but no commit.plist, which is what an import cut off
    // before its commit point leaves.
    const auto stage = [&] {
        fs::create_directories(journal / "songs");
        writeBytes(journal / "pat002.plist", "new two");
        writeBytes(journal / "songs" / "cat.plist", "new songs");
    };
    stage();  // not committed: dropped
    ShareArchive::recoverInterruptedImports();
    EXPECT_EQ(bytesOf(patternFile(2)), oldTwo);
    EXPECT_TRUE(fs::exists(patternFile(5)));
    EXPECT_FALSE(fs::exists(journal));

    stage();  // committed, and the move cut short after the first entry
    // "remove" names the old bank's entries and "replace" the new one's. pat005.plist stands only
    // in "remove", so it has to be gone at the end.
    plist::Array remove;
    for (const char* name : {"pat002.plist", "pat005.plist", "songs"}) remove.emplace_back(name);
    plist::writeFileAtomic(journal / "commit.plist",
                           plist::Dictionary{{"replace", plist::Array{"pat002.plist", "songs"}}, {"remove", remove}});
    // The entry is now missing from the journal though "replace" still names it. Recovery has to
    // take it as already moved and must not delete the new file on account of "remove".
    fs::rename(journal / "pat002.plist", patternFile(2));
    ShareArchive::recoverInterruptedImports();
    EXPECT_EQ(bytesOf(patternFile(2)), "new two");
    EXPECT_FALSE(fs::exists(patternFile(5)));
    EXPECT_EQ(bytesOf(songsFolder() / "cat.plist"), "new songs");
    EXPECT_FALSE(fs::exists(journal));
}

TEST_F(ArchivesTest, BankRoundTripReplacesTheUsersPatternsAndSongs) {
    const plist::Dictionary kept = storeUserPattern(2, "Kept");
    const std::optional<plist::Dictionary> keptFile = PatternFiles::readUserPattern(2);
    const fs::path archive = keep(app->exportBank("All"));
    // Stored after the export, so the archive does not know slot 9: importing replaces the whole
    // bank and has to empty it rather than merge.
    storeUserPattern(9, "Later");

    ASSERT_EQ(app->importBank(archive.string()), 1);
    EXPECT_EQ(PatternFiles::readUserPattern(2), keptFile);
    EXPECT_EQ(stored(2), kept);
    EXPECT_FALSE(PatternFiles::readUserPattern(9));
    EXPECT_GE(Songs().size(), 1u);
}

TEST_F(ArchivesTest, OldPlainBankMembersAreRead) {
    plist::Dictionary pattern = initialPattern();
    pattern.erase("_INIT");
    pattern["XNAM"] = "Old";
    // Unlike the VQ48BANK2 form, this one has no ID and its members are plain XML lists. The slot
    // comes from the member's name, so pat004.plist lands in slot 4.
    const fs::path archive = zipOf({{"FMT", "VQ48BANK"}, {"TOTAL", 1}}, {{"pat004.plist", plist::toXml(pattern)}});
    ASSERT_EQ(app->importBank(archive.string()), 1);
    EXPECT_EQ(*stored(4).at("XNAM").string(), "Old");
}

}  // namespace
}  // namespace tonvaro::test
