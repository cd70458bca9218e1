#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/store/NoteDataPacking.h"
#include "tests/engine/store/PatternEngineFixture.h"

namespace tonvaro {
namespace {

namespace fs = std::filesystem;
using plist::Array;
using plist::Data;
using plist::Dictionary;
using plist::Value;

class PatternSaveTest : public test::PatternEngineTest {};

constexpr int kPIT = 4;        // part parameter "PIT"
constexpr int32_t kMfxX = 1028;  // pattern parameter "XMFX"

TEST_F(PatternSaveTest, AnEditedPatternSurvivesSavingLoadingAndSavingAgain) {
    QBDSP& e = *engine;
    test::setNote(e, 0, 2, 36);         // bar 1
    test::setNote(e, 3, 5 * 16 + 7, 60);  // bar 6
    e.partRecord(3).notes[5 * 16 + 7].shift = 50.0 / 127.0;
    e.partRecord(3).notes[5 * 16 + 7].len = 1.5;
    test::automate(e, 1, kPIT, 7 * 16 + 3, 0.75f);  // bar 8 only
    test::automate(e, -1, kMfxX, 7 * 16 + 9, 0.25f);
    std::strcpy(e.partRecord(2).label, "Kick");
    one_cached_sample* sample = giveSample(e, 4, "loop.wav");
    ASSERT_NE(sample, nullptr);
    e.partRecord(4).slices[3] = one_slice{0.5f, 0.25f, -2.0f, 1};
    e.setParameter(partParamAddress(4, kPIT), -7.5f, 0);
    e.setParameter(1039, 0.25f, 0);  // swing
    e.patternName = "Groove";

    ASSERT_TRUE(e.savePattern(5));
    ASSERT_TRUE(fs::exists(patternFile(5)));
    const Dictionary saved = stored(5);
    EXPECT_EQ(saved.at("XNAM"), Value("Groove"));
    EXPECT_EQ(saved.at("2lab"), Value("Kick"));
    EXPECT_EQ(saved.at("4sl3").data()->size(), 12u);
    EXPECT_EQ(saved.at("4sfo"), Value("/user/loop.wav"));
    // Automation after the last bar with notes is kept: 8 bars, format 2 behind its marker.
    ASSERT_TRUE(saved.count("bPIT"));
    EXPECT_EQ(saved.at("bPIT").data()->front(), 0xFF);
    ASSERT_TRUE(saved.count("xMFX"));

    auto again = freshEngine();
    loadAndSwitch(*again, 5);
    EXPECT_EQ(again->patternName, "Groove");
    ASSERT_NE(again->partRecord(4).sample, nullptr);
    EXPECT_EQ(again->partRecord(4).sample->hash, sample->hash);
    ASSERT_TRUE(again->savePattern(5));
    EXPECT_EQ(stored(5), saved);
    EXPECT_EQ(PatternFiles::readUserPattern(5), saved);
}

TEST_F(PatternSaveTest, TheUnchangedInitialPatternIsNoFileButIsStillAnnounced) {
    ASSERT_TRUE(PatternFiles::writeUserPattern(12, {{"XNAM", "old"}}));
    ASSERT_TRUE(engine->savePattern(12));
    EXPECT_FALSE(fs::exists(patternFile(12)));
    EXPECT_EQ(stored(12), stored(100)) << "as a slot never saved";
    const Value notices = syncPatterns();
    const Value* list = notices.find("LIST");
    ASSERT_TRUE(list && list->array());
    EXPECT_EQ(list->array()->back(), Value(12));

    // Changed but still named "Init": renamed, so that it is not taken for the initial pattern.
    test::setNote(*engine, 0, 0, 36);
    ASSERT_TRUE(engine->savePattern(12));
    EXPECT_EQ(engine->patternName, "Init (*)");
    EXPECT_EQ(PatternFiles::readUserPattern(12)->at("XNAM"), Value("Init (*)"));
}

// A rename whose file cannot be written says so, and the pattern keeps its
// old name everywhere: in the file, in the slot the lists show and in the
// engine.
TEST_F(PatternSaveTest, ARenameThatCannotBeWrittenKeepsTheOldName) {
    engine->patternName = "Old";
    ASSERT_TRUE(engine->savePattern(9));
    engine->patternName = "Current";
    fs::remove(patternFile(9));
    fs::create_directories(patternFile(9) / "in the way");  // no write replaces a folder
    EXPECT_FALSE(engine->renamePattern(9, "New"));
    EXPECT_EQ(QBDSP::getPresetName(9), "Old");
    EXPECT_EQ(engine->patternName, "Current");

    fs::remove_all(patternFile(9));
    EXPECT_TRUE(engine->renamePattern(9, "New"));
    EXPECT_EQ(PatternFiles::readUserPattern(9)->at("XNAM"), Value("New"));
}

TEST_F(PatternSaveTest, TheUsedBarsCountNotesAndAutomation) {
    struct Case {
        int noteBar;        // -1: none
        int automationBar;  // -1: none
        int bars;           // stored
    };
    for (const Case c : {Case{5, -1, 6}, Case{0, 3, 4}, Case{0, 7, 8}, Case{-1, -1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.noteBar << " " << c.automationBar);
        auto e = freshEngine();
        if (c.noteBar >= 0) test::setNote(*e, 0, c.noteBar * 16, 40);
        test::automate(*e, 2, kPIT, 0, 0.5f);
        if (c.automationBar >= 0) test::automate(*e, 2, kPIT, c.automationBar * 16 + 15, 1.0f);
        ASSERT_TRUE(e->savePattern(-7));
        const Data track = *stored(-7).at("cPIT").data();
        const bool format2 = track.front() == 0xFF;
        EXPECT_EQ(format2, c.bars > 4);
        auto steps = unpackAutomationTrack(track);
        ASSERT_TRUE(steps);
        if (c.automationBar >= 0) {
            EXPECT_EQ((*steps)[std::size_t(c.automationBar * 16 + 15)], 0x7FFF);
        }
        if (c.noteBar >= 0) {
            auto column = unpackNoteData2(*stored(-7).at("0zN0").data(), 0xFF);
            EXPECT_EQ(column->values[std::size_t(c.noteBar * 16)], 40);
        }
    }
}

TEST_F(PatternSaveTest, DefaultsAndEmptyPartsProduceNoItems) {
    engine->patternName = "Blank";
    engine->setParameter(partParamAddress(0, 1), 0xFFFF, 0);  // a sample part without a sample
    ASSERT_TRUE(engine->savePattern(-7));
    Dictionary expected = initialPattern();
    expected.erase("_INIT");
    expected["0TYP"] = 0xFFFF;
    expected["XNAM"] = "Blank";
    EXPECT_EQ(stored(-7), expected);
}

TEST_F(PatternSaveTest, RefusedCodesChangeNothing) {
    for (int32_t code : {4096, 4096 + 3, 2048 + 5, 300, 256, -10, -100}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(engine->savePattern(code));
    }
    EXPECT_TRUE(syncPatterns().isNone());
}

TEST_F(PatternSaveTest, AFailedWriteLeavesSlotFileAndReferencesAsTheyWere) {
    one_cached_sample* sample = giveSample(*engine, 1, "hat.wav");
    ASSERT_TRUE(engine->savePattern(13));
    EXPECT_EQ(references(sample), 1);
    const Dictionary before = stored(13);

    // A folder where the file goes: the write fails.
    fs::remove(patternFile(13));
    fs::create_directories(patternFile(13) / "keep");
    engine->setParameter(partParamAddress(1, 1), 0, 0);  // the sample is no longer used
    engine->patternName = "Other";
    const Value noticesBefore = syncPatterns();
    EXPECT_FALSE(engine->savePattern(13));
    EXPECT_EQ(stored(13), before);
    EXPECT_EQ(references(sample), 1);
    EXPECT_EQ(syncPatterns(), noticesBefore);
}

TEST_F(PatternSaveTest, ReferencesFollowTheFiles) {
    one_cached_sample* sample = giveSample(*engine, 1, "snare.wav");
    ASSERT_TRUE(engine->savePattern(20));
    ASSERT_TRUE(engine->savePattern(21));
    EXPECT_EQ(references(sample), 2);
    ASSERT_TRUE(engine->savePattern(20));  // the same sample again
    EXPECT_EQ(references(sample), 2);
    engine->setParameter(partParamAddress(1, 1), 3, 0);
    ASSERT_TRUE(engine->savePattern(21));
    EXPECT_EQ(references(sample), 1);
    EXPECT_FALSE(stored(21).count("1smp"));
}

TEST_F(PatternSaveTest, TheOwnSlotIsStoredInTheEngineWithoutAFile) {
    giveSample(*engine, 6, "own.wav");
    engine->patternName = "Host";
    ASSERT_TRUE(engine->savePattern(-1000));
    EXPECT_EQ(TAVPresetManager::exportLocalPreset(engine->au_preset), stored(-8));
    EXPECT_EQ(engine->au_sample_hashes.size(), 1u);
    EXPECT_TRUE(syncPatterns().isNone());
}

TEST_F(PatternSaveTest, RenamingKeepsTwentyCharactersAndWritesTheFile) {
    ASSERT_TRUE(engine->savePattern(9));
    ASSERT_TRUE(engine->renamePattern(9, "ABCDEFGHIJKLMNOPQRSTUVWXY"));
    EXPECT_EQ(engine->patternName, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(PatternFiles::readUserPattern(9)->at("XNAM"), Value("ABCDEFGHIJKLMNOPQRST"));
    // Characters, not bytes: a name of 25 two-byte characters keeps 20 of them.
    std::string wide;
    for (int i = 0; i < 25; ++i) wide += "\xC3\xA9";
    ASSERT_TRUE(engine->renamePattern(-3, wide));
    EXPECT_EQ(engine->patternName.size(), 40u);
    EXPECT_EQ(stored(-3).at("XNAM"), Value(engine->patternName));
    EXPECT_FALSE(engine->renamePattern(4096, "Factory"));
}

}  // namespace
}  // namespace tonvaro
