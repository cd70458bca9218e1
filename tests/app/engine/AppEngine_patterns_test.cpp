/*
 * Follows user patterns between the engine's store, the pattern files and the "SyncPatterns"
 * record in the options file. A save or deletion lists the pattern numbers there and raises a flag
 * for each plug-in; a reload acts on the flag of the running executable, lowers it, and leaves the
 * list for those that still owe a reload. ChangeNotices::setThisExecutable decides which program
 * the test plays, so it has to be set before the reload. Further tests cover deletion, the
 * counting of empty slots and the reading of numbers from file names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UserPatternFileName.h"
#include "engine/store/PatternCodes.h"
#include "tests/app/engine/AppEngineFixture.h"

namespace tonvaro {
namespace {

namespace fs = std::filesystem;
using plist::Array;
using plist::Dictionary;
using plist::Value;

class AppPatternStorageTest : public test::AppEngineTest {
protected:
    fs::path optionsFile() const { return productFolder() / "Options.plist"; }
    // Replaces the options file as another program would.
    void writeOptions(const Dictionary& options) const {
        ASSERT_TRUE(plist::writeFileAtomic(optionsFile(), Value(options)));
        // Options are also held in memory; without dropping them the engine would go on with the
        // old ones and could write them over this file.
        TAVFile::purgeOptions();
    }
    // Reads the disk, not the options in memory. A missing, unreadable or non-dictionary file
    // counts as an empty dictionary.
    Dictionary options() const {
        auto stored = plist::readFile(optionsFile());
        return stored && stored->dictionary() ? *stored->dictionary() : Dictionary{};
    }
    // Saves the sounding bank, changed so that it is no longer the initial pattern.
    void saveChangedPattern(int32_t code) {
        test::setNote(*app, 0, 0, 60);
        ASSERT_TRUE(app->savePattern(code));
    }
    static Array numbers(std::initializer_list<int64_t> values) {
        Array list;
        for (int64_t v : values) list.emplace_back(v);
        return list;
    }
};

TEST_F(AppPatternStorageTest, SavingTellsBothPluginsAndEachReloadsAndLowersOnlyItsOwnFlag) {
    saveChangedPattern(7);
    saveChangedPattern(7);
    // The list isn't freed of duplicates: saving pattern 7 twice lists it twice.
    EXPECT_EQ(syncPatterns(), Value(Dictionary{{"LIST", numbers({7, 7})}, {"TO_AU", 1}, {"TO_AU2", 1}}));

    ChangeNotices::setThisExecutable(Executable::SingleOutputPlugin);
    EXPECT_EQ(QBDSP::reloadModifiedUserPatterns(), numbers({7, 7}));
    // TO_AU is gone but the list stays, since the other plug-in still needs it. When the second
    // reload lowers the last flag, the list goes too and an empty record is left.
    EXPECT_EQ(syncPatterns(), Value(Dictionary{{"LIST", numbers({7, 7})}, {"TO_AU2", 1}}));
    ChangeNotices::setThisExecutable(Executable::MultiOutputPlugin);
    EXPECT_EQ(QBDSP::reloadModifiedUserPatterns(), numbers({7, 7}));
    EXPECT_EQ(syncPatterns(), Value(Dictionary{}));
}

TEST_F(AppPatternStorageTest, TheAppHasNoOwnSlot) {
    EXPECT_FALSE(app->savePattern(patterncodes::kOwnSlot));
    EXPECT_FALSE(app->initPattern(patterncodes::kOwnSlot));
    // Calling through the base shows that the refusal is reached by virtual dispatch; a method
    // that merely hid the base's would let the save through here.
    QBDSP& engineView = *app;  // the engine and shared code call through the base
    EXPECT_FALSE(engineView.savePattern(patterncodes::kOwnSlot));
    EXPECT_TRUE(app->au_preset.items().empty());
    EXPECT_TRUE(app->au_sample_hashes.empty());
}

TEST_F(AppPatternStorageTest, ForegroundReloadTakesListedUserPatternsOnlyAndAnswersOnlyTheApp) {
    Dictionary three = initialPattern();
    three["XNAM"] = "Three";
    // Written straight to the file, so the store doesn't know the new name yet and can get it only
    // by reloading.
    ASSERT_TRUE(PatternFiles::writeUserPattern(3, three));

    struct Case {
        const char* name;
        Dictionary record;
        Value left;
    };
    const std::vector<Case> cases = {
        {"only the app was asked", {{"LIST", numbers({3, 300})}, {"TO_ST", 1}}, Value(Dictionary{})},
        {"a plug-in still owes its reload",
         {{"LIST", numbers({3, 300})}, {"TO_ST", 1}, {"TO_AU", 1}},
         Value(Dictionary{{"LIST", numbers({3, 300})}, {"TO_AU", 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the initial pattern back into the store, or the second case would find "Three" left
        // over from the first.
        QBPatterns->importPreset(3, initialPattern());
        writeOptions({{"SyncPatterns", c.record}});
        // 300 lies past the last user slot, 255. It takes no part in the checks on the store but
        // is still in the list handed back.
        EXPECT_EQ(QBDSP::reloadModifiedUserPatterns(), numbers({3, 300}));
        EXPECT_EQ(stored(3).at("XNAM"), Value("Three"));
        EXPECT_EQ(syncPatterns(), c.left);
    }

    // Without the app's flag nothing is reloaded and nothing written.
    QBPatterns->importPreset(3, initialPattern());
    writeOptions({{"SyncPatterns", Dictionary{{"LIST", numbers({3})}, {"TO_AU", 1}}}});
    const std::string before = bytesOf(optionsFile());
    // nullopt means that this program was not asked, which differs from being asked with an empty
    // list.
    EXPECT_EQ(QBDSP::reloadModifiedUserPatterns(), std::nullopt);
    EXPECT_NE(stored(3).at("XNAM"), Value("Three"));
    EXPECT_EQ(bytesOf(optionsFile()), before);
}

TEST_F(AppPatternStorageTest, LoadingUserPatternsAnswersTheAppsFlagAndLeavesThePluginsFlags) {
    // The test starts as a plug-in, and creating the AppEngine has to change that. If it didn't,
    // the load below would lower TO_AU2 and leave TO_ST.
    ChangeNotices::setThisExecutable(Executable::MultiOutputPlugin);  // as before the app marks itself
    writeOptions({{"SyncPatterns", Dictionary{{"LIST", numbers({5})}, {"TO_ST", 1}, {"TO_AU2", 1}}},
                  {"PRES_TO_AU2", true}});
    auto second = QBDSP::create<AppEngine>();
    QBDSP::loadUserPatterns();
    EXPECT_EQ(syncPatterns(), Value(Dictionary{{"LIST", numbers({5})}, {"TO_AU2", 1}}));
    EXPECT_TRUE(options().contains("PRES_TO_AU2"));
}

TEST_F(AppPatternStorageTest, DeletingUserPatternsRemovesOnlyPatternFilesAndTellsThePlugins) {
    struct Case {
        const char* name;
        bool recordExists;
    };
    for (const Case c : {Case{"with a pending record", true}, Case{"without a record", false}}) {
        SCOPED_TRACE(c.name);
        one_cached_sample* sample = giveSample(*app, 1, "drum.wav");
        ASSERT_NE(sample, nullptr);
        saveChangedPattern(2);
        saveChangedPattern(11);
        // One reference for each of the two saved files; the part that plays the sample isn't
        // counted here.
        ASSERT_EQ(references(sample), 2);
        // Each name misses the pattern form in another way: text after "pat", letters for digits,
        // another extension, and an unrelated file.
        const std::vector<std::string> foreign = {"pattern-notes.plist", "patXY.plist", "pat9.txt", "presets.plist"};
        for (const std::string& name : foreign) writeBytes(productFolder() / name, "keep");
        // Replaces what the two saves have recorded, so the list found after the deletion can't
        // stem from them. The 40 must vanish from it.
        writeOptions(c.recordExists ? Dictionary{{"SyncPatterns", Dictionary{{"LIST", numbers({40})}, {"TO_AU", 1}}}}
                                    : Dictionary{});
        const Dictionary storedBefore = stored(2);

        EXPECT_EQ(app->deleteUserPatterns(), (std::vector<int32_t>{2, 11}));

        EXPECT_FALSE(fs::exists(patternFile(2)));
        EXPECT_FALSE(fs::exists(patternFile(11)));
        for (const std::string& name : foreign) EXPECT_EQ(bytesOf(productFolder() / name), "keep") << name;
        // Deletion works on the files alone, so the store keeps the old patterns until
        // loadUserPatterns runs, as it does at the end of the round.
        EXPECT_EQ(stored(2), storedBefore) << "the callers reload the store";
        EXPECT_EQ(references(sample), 0) << "no file refers to it; the part still holds it";
        // The deleted patterns replace what was listed.
        EXPECT_EQ(syncPatterns(), Value(Dictionary{{"LIST", numbers({2, 11})}, {"TO_AU", 1}, {"TO_AU2", 1}}));
        for (const std::string& name : foreign) fs::remove(productFolder() / name);
        QBDSP::loadUserPatterns();  // as the callers do
        EXPECT_TRUE(QBPatterns->isEmptyUserPreset(2));
    }
}

TEST_F(AppPatternStorageTest, EmptyUserSlotsAreCounted) {
    saveChangedPattern(0);
    saveChangedPattern(200);
    struct Case {
        int32_t count;
        bool expected;
    };
    // Of 256 slots two are filled, which leaves 254: asking for 254 succeeds and 255 fails. Zero
    // or a negative count is always met.
    for (const Case c : {Case{-1, true}, Case{0, true}, Case{1, true}, Case{254, true}, Case{255, false},
                         Case{256, false}}) {
        EXPECT_EQ(QBPatterns->hasEmptyUserPresets(c.count), c.expected) << c.count;
    }
    EXPECT_FALSE(QBPatterns->isEmptyUserPreset(0));
    EXPECT_TRUE(QBPatterns->isEmptyUserPreset(1));
    // A number past the last slot is not empty but invalid, so the answer is false and nobody is
    // led to save there.
    EXPECT_FALSE(QBPatterns->isEmptyUserPreset(256));
}

TEST(UserPatternFileName, OnlyPatternFileNamesCarryANumber) {
    struct Case {
        const char* name;
        std::optional<int32_t> number;
    };
    // Padding is optional and the number isn't held to 255: pat1 gives 1 and pat300 gives 300, so
    // a caller has to check the range itself. A sign, a capital P or a further extension is
    // refused, and so is 9999999999, which doesn't fit into 32 bits.
    for (const Case c : {Case{"pat007.plist", 7}, Case{"pat255.plist", 255}, Case{"pat300.plist", 300},
                         Case{"pat1.plist", 1}, Case{"pat.plist", std::nullopt}, Case{"patXY.plist", std::nullopt},
                         Case{"pat-01.plist", std::nullopt}, Case{"pat007.plist.tmp", std::nullopt},
                         Case{"pattern.plist", std::nullopt}, Case{"pat9999999999.plist", std::nullopt},
                         Case{"Pat007.plist", std::nullopt}}) {
        EXPECT_EQ(userPatternNumberOfFileName(c.name), c.number) << c.name;
    }
}

}  // namespace
}  // namespace tonvaro
