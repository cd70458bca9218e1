#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/core/SharedContent.h"
#include "engine/store/NoteDataPacking.h"
#include "engine/store/PatternFiles.h"
#include "tests/engine/store/PatternStoreFixture.h"

namespace tonvaro {
namespace {

namespace fs = std::filesystem;
using plist::Array;
using plist::Data;
using plist::Dictionary;
using plist::Value;

class PatternFilesTest : public test::PatternStoreFixture {};

TEST_F(PatternFilesTest, UserPatternFilesAreNamedByThreeDigits) {
    for (auto [pattern, name] : {std::pair{0, "pat000.plist"}, {5, "pat005.plist"}, {255, "pat255.plist"}}) {
        EXPECT_EQ(PatternFiles::userPatternPath(pattern), patternFile(name));
    }
    // Both ends just outside 0..255 are tried, and 4096, which is a valid pattern code but belongs
    // to the first factory bank and has no user file.
    for (int32_t pattern : {-1, 256, 1000, 4096}) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(PatternFiles::userPatternPath(pattern), std::nullopt);
        EXPECT_FALSE(PatternFiles::writeUserPattern(pattern, {{"XNAM", "x"}}));
        EXPECT_EQ(PatternFiles::readUserPattern(pattern), std::nullopt);
        EXPECT_FALSE(PatternFiles::deleteUserPattern(pattern));
    }
    // The refusal comes before any file work: not even the folder has been created.
    EXPECT_FALSE(fs::exists(productFolder()));
}

TEST_F(PatternFilesTest, AWrittenPatternReadsBackEntryForEntry) {
    ColumnValues velocities{};
    // One value on step 5 makes both blocks below non-empty, so the optionals can be dereferenced.
    // The note column packs to 05 05 64, the six-bar automation track to FF 85 05 64 00.
    velocities[5] = 100;
    const Dictionary pattern{
        {"XNAM", "Groove"},
        {"XBPM", 128.5},
        {"0TYP", 3},
        {"0pid", int64_t(3) << 48 | 12345},  // a part-preset id: bank in the top bits
        {"0smp", Data(16, 0xAB)},
        {"0zVL", *packNoteData2(velocities, {}, ColumnWidth::Byte, 8, 0)},
        {"aPIT", *packAutomationTrack(velocities, 6)},
    };
    store->importPreset(9, pattern);
    // Set directly in the store, this one stays an integer until it has been through importPreset.
    store->setIntegerForKey(9, "1TYP", 7);
    const Dictionary exported = store->exportPreset(9);

    ASSERT_TRUE(PatternFiles::writeUserPattern(9, exported));
    // The file itself keeps integers as integers; the change to a real happens on import into the
    // store.
    EXPECT_EQ(PatternFiles::readUserPattern(9), exported);

    // Through the store again, every value stays; an integer read from a file
    // comes back as a real, unless a float cannot hold it.
    store->importPreset(10, *PatternFiles::readUserPattern(9));
    Dictionary again = exported;
    // The one entry that differs after the second import. 7 fits a float exactly, while the id 3
    // << 48 | 12345 needs 50 bits against the 24 of a float and so stays an integer.
    again["1TYP"] = 7.0;
    EXPECT_EQ(store->exportPreset(10), again);
    EXPECT_EQ(again.at("0pid"), Value(int64_t(3) << 48 | 12345));

    ASSERT_TRUE(PatternFiles::deleteUserPattern(9));
    EXPECT_FALSE(fs::exists(patternFile("pat009.plist")));
    EXPECT_TRUE(PatternFiles::deleteUserPattern(9));  // nothing there: nothing to do
}

TEST_F(PatternFilesTest, AFailedWriteOrDeleteLeavesWhatIsThere) {
    // A folder where the file should be: the write cannot replace it and the
    // delete refuses to remove a folder.
    fs::create_directories(patternFile("pat011.plist") / "keep");
    std::string error;
    EXPECT_FALSE(PatternFiles::writeUserPattern(11, {{"XNAM", "x"}}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(PatternFiles::deleteUserPattern(11));
    // The folder has content, so finding "keep" again shows that neither call emptied it on the
    // way to failing.
    EXPECT_TRUE(fs::exists(patternFile("pat011.plist") / "keep"));
    // No temporary file is left behind.
    std::vector<fs::path> entries(fs::directory_iterator(productFolder()), fs::directory_iterator{});
    // Listing the whole product folder catches a leftover temporary file whatever its name.
    EXPECT_EQ(entries, std::vector<fs::path>{patternFile("pat011.plist")});
}

TEST_F(PatternFilesTest, UnreadableFilesLoadAsTheInitialPatternAndStayOnDisk) {
    installInitialPattern();
    writeShared("pat003.plist", Dictionary{{"XNAM", "Three"}, {"0TYP", 5}});
    // Three kinds of unreadable file: XML that breaks off, a valid property list whose root is an
    // array and not a dictionary, and a binary header followed by junk. The length 11 is the 8
    // characters of the header plus 3 bytes.
    writeSharedText("pat005.plist", "<?xml version=\"1.0\"?><plist><dict><key>XNAM</key>");
    writeShared("pat007.plist", Array{Dictionary{{"XNAM", "in an array"}}});
    writeSharedText("pat008.plist", std::string("bplist00\xff\xff\xff", 11));

    QBDSP::loadUserPatterns();

    // The broken neighbours do not stop the load: slot 3 still gets its own pattern.
    EXPECT_EQ(QBDSP::getPresetName(3), "Three");
    const Dictionary initial = store->exportPreset(0);
    EXPECT_EQ(initial.size(), 17u);
    EXPECT_TRUE(initial.contains("_INIT"));
    // Slot 200 has no file at all and ends up just like the three broken ones.
    for (int32_t slot : {5, 7, 8, 200}) EXPECT_EQ(store->exportPreset(slot), initial) << slot;
    EXPECT_EQ(sharedText("pat005.plist"), "<?xml version=\"1.0\"?><plist><dict><key>XNAM</key>");
    EXPECT_TRUE(fs::exists(patternFile("pat007.plist")));
    EXPECT_FALSE(fs::exists(patternFile("pat000.plist")));  // an empty slot is no file

    EXPECT_EQ(QBDSP::getPresetName(0), "Init");
    // The search starts at the given slot: 3 holds a pattern of its own, and 4 has no file.
    EXPECT_EQ(store->getEmptyUserPreset(3), 4);
    for (int32_t code : {-1000, 4096, -3}) EXPECT_EQ(QBDSP::getPresetName(code), "Init") << code;
}

// Without the initial pattern in the bundle, a slot with no file has no items at all. Its name
// still reads "Init", but the search does not take it for an empty slot and returns -1.
TEST_F(PatternFilesTest, WithoutAnInitialPatternEmptySlotsHaveNoItems) {
    writeShared("pat001.plist", Dictionary{{"XNAM", "One"}});
    QBDSP::loadUserPatterns();
    EXPECT_EQ(store->presetForCode(0)->count(), 0);
    EXPECT_EQ(store->presetForCode(1)->count(), 1);
    EXPECT_EQ(QBDSP::getPresetName(0), "Init");
    EXPECT_EQ(store->getEmptyUserPreset(0), -1);
}

TEST_F(PatternFilesTest, SharedContentFillsTheFactoryAndUserBanks) {
    {  // the grooves of the real bundle, so that loading them again keeps them
        files::resetResourceFolderForTesting();
        // The real bundle's path has to be taken between the reset and the next call, which points
        // the resource folder back to the test's own bundle.
        fs::path grooves = files::resourceFolder() / "Grooves.plist";
        files::setResourceFolderForTesting(bundle());
        fs::copy_file(grooves, bundle() / "Grooves.plist");
    }
    installInitialPattern();
    Array bankA;
    // 130 patterns are more than the 100 a bank takes. The surplus is dropped from the end, so A99
    // at code 4096 + 99 is the last one kept.
    for (int i = 0; i < 130; ++i) bankA.emplace_back(Dictionary{{"XNAM", "A" + std::to_string(i)}});
    writeBundle("PatternsA", bankA);
    writeBundle("PatternsC", Array(3, Value(Dictionary{{"XNAM", "C"}})));
    writeBundle("PatternsD", Value("not a bank"));
    writeShared("pat002.plist", Dictionary{{"XNAM", "Two"}});
    writeShared("Options.plist",
                Dictionary{{"PRES_TO_AU2", true},
                           {"PRES_TO_AU", true},
                           {"SyncPatterns", Dictionary{{"LIST", Array{2}}, {"TO_AU2", 1}, {"TO_ST", 1}}}});

    loadSharedContent();

    // The counts below are read from this store while the load fills QBPatterns, so they mean
    // something only if both are the same object.
    ASSERT_EQ(QBPatterns, store.get());
    EXPECT_EQ(store->patternCount(1), 100);
    // PatternsB was not written and PatternsD is a string instead of an array; either way the bank
    // stays empty and the load goes on to the others.
    EXPECT_EQ(store->patternCount(2), 0);
    EXPECT_EQ(store->patternCount(3), 3);
    EXPECT_EQ(store->patternCount(4), 0);
    EXPECT_EQ(QBDSP::getPresetName(4096 + 99), "A99");
    EXPECT_EQ(QBDSP::getPresetName(2), "Two");
    EXPECT_EQ(QBDSP::getPresetName(3), "Init");
    // The load removes PRES_TO_AU2 and the TO_AU2 entry from the options on disk. The list and the
    // entries for the other targets stay.
    EXPECT_EQ(optionsOnDisk(), Value(Dictionary{{"PRES_TO_AU", true},
                                                {"SyncPatterns", Dictionary{{"LIST", Array{2}}, {"TO_ST", 1}}}}));
    EXPECT_EQ(QBDSP::MAXGROOVES, 33);
}

}  // namespace
}  // namespace tonvaro
