#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/PatternFiles.h"
#include "tests/engine/store/PatternStoreFixture.h"

namespace tonvaro {
namespace {

using plist::Array;
using plist::Dictionary;
using plist::Value;

class ChangeNoticesTest : public test::PatternStoreFixture {
protected:
    void SetUp() override {
        PatternStoreFixture::SetUp();
        installInitialPattern();
    }
    // The "SyncPatterns" entry of the options file, or none.
    Value syncPatternsOnDisk() const {
        const Value options = optionsOnDisk();
        const Value* entry = options.find("SyncPatterns");
        return entry ? *entry : Value{};
    }
    std::string name(int32_t slot) const { return QBDSP::getPresetName(slot); }

    const ChangeNotices app{Executable::App};
    const ChangeNotices singleOutput{Executable::SingleOutputPlugin};
};

TEST_F(ChangeNoticesTest, ReloadTakesTheListedPatternsAndLowersOnlyItsOwnFlag) {
    struct Case {
        const char* name;
        Dictionary before;
        Value after;
        bool reloads;
    };
    const Case cases[] = {
        {"two listed, only this flag", {{"LIST", Array{3, 7}}, {"TO_AU2", 1}}, Dictionary{}, true},
        {"another program still to reload",
         {{"LIST", Array{3, 7}}, {"TO_ST", 1}, {"TO_AU2", 1}},
         Dictionary{{"LIST", Array{3, 7}}, {"TO_ST", 1}},
         true},
        {"entries that name no user pattern",
         {{"LIST", Array{"x", 300, -1, 3, 7.0}}, {"TO_AU2", 1}},
         Dictionary{},
         true},
        {"flag without a list", {{"TO_AU2", 1}}, Dictionary{{"TO_AU2", 1}}, false},
        {"list for others only",
         {{"LIST", Array{3}}, {"TO_ST", 1}},
         Dictionary{{"LIST", Array{3}}, {"TO_ST", 1}},
         false},
        {"list that is no array", {{"LIST", "3"}, {"TO_AU2", 1}}, Dictionary{{"LIST", "3"}, {"TO_AU2", 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->importPreset(3, {{"XNAM", "old 3"}});
        store->importPreset(7, {{"XNAM", "old 7"}});
        writeShared("pat003.plist", Dictionary{{"XNAM", "new 3"}});  // pattern 7 has no file: the initial pattern
        writeShared("Options.plist", Dictionary{{"Octave", 2}, {"SyncPatterns", c.before}});
        TAVFile::purgeOptions();

        auto result = QBDSP::reloadModifiedUserPatterns();

        EXPECT_EQ(result.has_value(), c.reloads);
        if (result) {
            EXPECT_EQ(*result, *c.before.at("LIST").array());
        }
        EXPECT_EQ(name(3), c.reloads ? "new 3" : "old 3");
        EXPECT_EQ(name(7), c.reloads ? "Init" : "old 7");
        EXPECT_EQ(syncPatternsOnDisk(), c.after);
        EXPECT_EQ(*optionsOnDisk().find("Octave"), Value(2));  // other keys stay
    }
}

TEST_F(ChangeNoticesTest, ASavedPatternTravelsToEveryOtherProgramOnce) {
    // The app saves pattern 4 and tells both plug-ins.
    ASSERT_TRUE(PatternFiles::writeUserPattern(4, {{"XNAM", "From the app"}}));
    app.announcePatternSaved(4);
    EXPECT_EQ(syncPatternsOnDisk(), Value(Dictionary{{"LIST", Array{4}}, {"TO_AU", 1}, {"TO_AU2", 1}}));
    EXPECT_EQ(app.flaggedPatterns(), std::nullopt);

    // This process, the multi-output plug-in, picks it up; the other plug-in
    // has yet to.
    EXPECT_EQ(QBDSP::reloadModifiedUserPatterns(), Array{4});
    EXPECT_EQ(name(4), "From the app");
    EXPECT_EQ(syncPatternsOnDisk(), Value(Dictionary{{"LIST", Array{4}}, {"TO_AU", 1}}));
    EXPECT_EQ(QBDSP::reloadModifiedUserPatterns(), std::nullopt);

    EXPECT_EQ(singleOutput.flaggedPatterns(), Array{4});
    singleOutput.answerPatternNotice();
    EXPECT_EQ(syncPatternsOnDisk(), Value(Dictionary{}));

    // A save here goes to the app and the single-output plug-in.
    ChangeNotices::forThisProcess().announcePatternSaved(9);
    ChangeNotices::forThisProcess().announcePatternSaved(9);
    EXPECT_EQ(syncPatternsOnDisk(), Value(Dictionary{{"LIST", Array{9, 9}}, {"TO_ST", 1}, {"TO_AU", 1}}));
    EXPECT_EQ(app.flaggedPatterns(), (Array{9, 9}));
    ChangeNotices::forThisProcess().announcePatternSaved(256);  // no user pattern: nothing announced
    EXPECT_EQ(app.flaggedPatterns(), (Array{9, 9}));
}

TEST_F(ChangeNoticesTest, AnOldCacheNeverOverwritesAnotherProgramsNotice) {
    TAVFile::globalOptions();  // this process read the options long ago
    const Dictionary others{{"LIST", Array{3}}, {"TO_AU2", 1}, {"TO_ST", 1}};
    writeShared("Options.plist", Dictionary{{"Octave", 3}, {"SyncPatterns", others}});

    ChangeNotices::forThisProcess().announcePatternSaved(5);

    const Dictionary merged{{"LIST", Array{3, 5}}, {"TO_AU2", 1}, {"TO_ST", 1}, {"TO_AU", 1}};
    EXPECT_EQ(optionsOnDisk(), Value(Dictionary{{"Octave", 3}, {"SyncPatterns", merged}}));
}

TEST_F(ChangeNoticesTest, LoadingTheUserBankAnswersThisProgramsNotice) {
    const std::pair<Value, Value> cases[] = {
        {Dictionary{{"LIST", Array{3}}, {"TO_AU2", 1}}, Dictionary{}},
        {Dictionary{{"LIST", Array{3}}, {"TO_AU2", 1}, {"TO_ST", 1}}, Dictionary{{"LIST", Array{3}}, {"TO_ST", 1}}},
        {Dictionary{{"TO_AU2", 1}, {"TO_ST", 1}}, Dictionary{{"TO_ST", 1}}},
        {Value("junk"), Value("junk")},
    };
    for (const auto& [before, after] : cases) {
        writeShared("Options.plist", Dictionary{{"SyncPatterns", before}});
        TAVFile::purgeOptions();
        QBDSP::loadUserPatterns();
        EXPECT_EQ(syncPatternsOnDisk(), after);
    }
}

TEST_F(ChangeNoticesTest, PartPresetNoticesGoFromTheAppToThePlugins) {
    writeShared("presets.plist", Array{Dictionary{{"NAME", "b"}}, Dictionary{{"NAME", "a"}}});
    ChangeNotices::forThisProcess().announcePresetsChanged();  // a plug-in never announces presets
    EXPECT_TRUE(optionsOnDisk().isNone());
    app.announcePresetsChanged();
    EXPECT_EQ(optionsOnDisk(), Value(Dictionary{{"PRES_TO_AU", true}, {"PRES_TO_AU2", true}}));
    EXPECT_FALSE(app.presetsFlagged());

    QBDSP::userPresetList = Array{};
    EXPECT_EQ(QBDSP::reloadModifiedUserPatterns(), std::nullopt);  // no pattern was flagged
    EXPECT_EQ(QBDSP::userPresetList, Value(Array{Dictionary{{"NAME", "a"}}, Dictionary{{"NAME", "b"}}}));
    EXPECT_EQ(optionsOnDisk(), Value(Dictionary{{"PRES_TO_AU", true}}));

    // An unreadable presets file is left alone and the list stays as it was.
    writeSharedText("presets.plist", "<plist><array>");
    app.announcePresetsChanged();
    QBDSP::reloadModifiedUserPatterns();
    EXPECT_EQ(QBDSP::userPresetList, Value(Array{Dictionary{{"NAME", "a"}}, Dictionary{{"NAME", "b"}}}));
    EXPECT_EQ(sharedText("presets.plist"), "<plist><array>");
    EXPECT_FALSE(ChangeNotices::forThisProcess().presetsFlagged());
    EXPECT_TRUE(singleOutput.presetsFlagged());
}

}  // namespace
}  // namespace tonvaro
