#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/store/PatternEngineFixture.h"

namespace tonvaro {
namespace {

namespace fs = std::filesystem;
using plist::Array;
using plist::Data;
using plist::Dictionary;
using plist::Value;

class PartPresetTest : public test::PatternEngineTest {
protected:
    void TearDown() override {
        QBDSP::userPresetList = savedUser_;
        QBDSP::oscPresetList = savedFactory_;
        test::PatternEngineTest::TearDown();
    }

private:
    Value savedUser_ = QBDSP::userPresetList;
    Value savedFactory_ = QBDSP::oscPresetList;
};

TEST_F(PartPresetTest, APresetGivesTheCurrentPartItsSoundOnly) {
    QBDSP& e = *engine;
    QBDSP::userPresetList = Array{Dictionary{{"NAME", "Soft"}, {"PIT", 7.0}, {"FFQ", 0.25}, {"COL", 2}, {"MUT", 1}},
                                  Dictionary{{"NAME", "Hard"}, {"PIT", -3.0}}};
    QBDSP::oscPresetList = Dictionary{{"B", Array{Dictionary{{"NAME", "Factory"}, {"TYP", 20}, {"pid", 99}}}}};
    e.curPart = 3;
    test::setNote(e, 3, 4, 64);

    e.loadPartPreset(0);
    waitForRenderCycle(e);
    const one_part_param& part = e.partRecord(3);
    EXPECT_EQ(e.currentPartPreset, 0);
    EXPECT_EQ(e.currentPartPresetName, "Soft");
    EXPECT_FLOAT_EQ(part.pitch, 7.0f);
    EXPECT_FLOAT_EQ(part.filterCutoff, 0.25f);
    EXPECT_EQ(part.color, 5) << "sequencing and grouping stay";
    EXPECT_EQ(part.muted, 0);
    EXPECT_TRUE(part.notes[4].on);

    const int32_t factoryB = (1 << 24) | (1 << 16);
    e.loadPartPreset(factoryB);
    waitForRenderCycle(e);
    EXPECT_EQ(part.partType, 20);
    EXPECT_EQ(part.presetID, 99u);
    EXPECT_EQ(e.currentPartPresetName, "Factory");

    for (int32_t missing : {2, 0xFFFF, (1 << 24) | (3 << 16), (1 << 24) | (1 << 16) | 1}) {
        SCOPED_TRACE(missing);
        e.loadPartPreset(missing);
        EXPECT_EQ(e.currentPartPreset, factoryB);
        EXPECT_EQ(part.partType, 20);
    }
}

TEST_F(PartPresetTest, AnImportedSampleBecomesThePartsSample) {
    QBDSP& e = *engine;
    e.partRecord(8).slices[2] = one_slice{0.9f, 0.1f, 4.0f, 1};
    std::string error;
    ASSERT_TRUE(e.importSample(8, writeWav("ride.wav", {5, 6, 7}).string(), std::nullopt, &error)) << error;
    waitForRenderCycle(e);
    const one_part_param& part = e.partRecord(8);
    ASSERT_NE(part.sample, nullptr);
    EXPECT_EQ(e.sampleCache->getSampleName(part.sample), "ride.wav");
    EXPECT_EQ(e.sampleCache->getSampleFolder(part.sample), "");
    EXPECT_EQ(part.partType, 0xFFFF);
    EXPECT_EQ(part.editKnobsMode, 1);
    EXPECT_FLOAT_EQ(part.partEdit1, 0.0f);
    EXPECT_FLOAT_EQ(part.partEdit2, 1.0f);
    EXPECT_EQ(part.slices[2].start, 2.0f / 16);
    EXPECT_EQ(part.slices[2].modified, 0u);
}

TEST_F(PartPresetTest, AFailedImportLeavesThePartAsItWas) {
    QBDSP& e = *engine;
    one_cached_sample* kept = giveSample(e, 8, "kept.wav");
    const fs::path broken = root.path() / "broken.wav";
    std::ofstream(broken) << "not audio";
    for (const auto& [path, folder] : {std::pair<fs::path, std::optional<std::string>>{broken, std::nullopt},
                                      {root.path() / "missing.wav", "/user"},
                                      {root.path() / "table.wav", "Wave"},
                                      {root.path() / "table.wav", "/x/tVwT/Saw"}}) {
        SCOPED_TRACE(path.string());
        std::string error;
        EXPECT_FALSE(e.importSample(8, path.string(), folder, &error));
        EXPECT_FALSE(error.empty());
        waitForRenderCycle(e);
        EXPECT_EQ(e.partRecord(8).sample, kept);
        EXPECT_EQ(kept->refCount, 1);
        EXPECT_EQ(e.sampleCache->getSampleFolder(kept), "/user/kept.wav");
    }
}

TEST_F(PartPresetTest, InitialisingAUserSlotRemovesItsFileQuietly) {
    QBDSP& e = *engine;
    one_cached_sample* sample = giveSample(e, 0, "bd.wav");
    ASSERT_TRUE(e.savePattern(3));
    ASSERT_EQ(references(sample), 1);
    const Value noticesBefore = syncPatterns();

    ASSERT_TRUE(e.initPattern(3));
    EXPECT_FALSE(fs::exists(patternFile(3)));
    EXPECT_EQ(stored(3), stored(100)) << "as a slot never saved";
    EXPECT_EQ(QBPatterns->getEmptyUserPreset(3), 3);
    EXPECT_EQ(references(sample), 0);
    EXPECT_EQ(syncPatterns(), noticesBefore) << "the other programs are not told";

    // A file that cannot be removed leaves the slot and its references.
    ASSERT_TRUE(e.savePattern(4));
    fs::remove(patternFile(4));
    fs::create_directories(patternFile(4) / "keep");
    const Dictionary before = stored(4);
    EXPECT_FALSE(e.initPattern(4));
    EXPECT_EQ(stored(4), before);
    EXPECT_EQ(references(sample), 1);
    EXPECT_FALSE(e.initPattern(256));
}

TEST_F(PartPresetTest, TheOwnSlotStartsAsTheInitialPatternAndRecordsItsSamples) {
    QBDSP& e = *engine;
    giveSample(e, 5, "own.wav");
    ASSERT_TRUE(e.savePattern(-1000));
    ASSERT_EQ(e.au_sample_hashes.size(), 1u);

    ASSERT_TRUE(e.initPattern(-1000));
    EXPECT_EQ(TAVPresetManager::exportLocalPreset(e.au_preset), stored(100));
    EXPECT_EQ(e.au_preset.count(), 17);
    EXPECT_TRUE(e.au_sample_hashes.empty());
}

}  // namespace
}  // namespace tonvaro
