/*
 * Checks that a part whose stored sample digest is not in the pool gets its built-in wavetable
 * from the bundle, found by the last component of the stored source path. The pattern tests write
 * the items of part 2 into pattern -1, load and switch it in, and then look at the part record;
 * the preset test goes through pastePart instead. Paths that lead to no table must leave the part
 * without a sample.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/store/BuiltInWavetable.h"
#include "tests/engine/store/PatternEngineFixture.h"

// Built-in wavetables come back from the bundle when a pattern or a part
// preset names one that the sample pool does not hold (a new device, a
// cleaned pool); the name they are found by comes from stored data.
namespace tonvaro {
namespace {

using plist::Data;

constexpr int32_t kWavetablePart = 0xFF00;
constexpr int32_t kSamplePart = 0xFFFF;
const std::string kVowels = "/tVwT/Vowels";

class BuiltInWavetableLoad : public test::PatternEngineTest {
protected:
    // A pattern whose part 2 is a wavetable part, its items in either order.
    void storePattern(const Data& digest, const std::string& sourcePath, bool sampleFirst) {
        // Clearing first lets the calls below decide the item order anew; items left from an
        // earlier round would keep their place.
        QBPatterns->clearPreset(-1);
        QBPatterns->setIntegerForKey(-1, "2TYP", kWavetablePart);
        if (sampleFirst) QBPatterns->setDataForKey(-1, "2smp", digest);
        QBPatterns->setStringForKey(-1, "2sfo", sourcePath);
        if (!sampleFirst) QBPatterns->setDataForKey(-1, "2smp", digest);
    }
    static const Data kUnknownDigest;
};

// Sixteen equal bytes, a digest that is meant to match no sample in the pool, so the lookup by
// digest fails and the source path has to serve.
const Data BuiltInWavetableLoad::kUnknownDigest(16, 0x5A);

TEST_F(BuiltInWavetableLoad, AMissingTableIsImportedFromTheBundleWhateverTheItemOrder) {
    for (bool sampleFirst : {true, false}) {
        SCOPED_TRACE(sampleFirst);
        storePattern(kUnknownDigest, kVowels, sampleFirst);
        loadAndSwitch(*engine, -1);
        one_part_param& part = engine->partRecord(2);
        ASSERT_NE(part.sample, nullptr);
        EXPECT_GT(part.sample->waves, 0);
        EXPECT_EQ(part.partType, kWavetablePart);
        // The imported sample is filed under the stored source path, not under the path of the
        // bundle file.
        EXPECT_EQ(engine->sampleCache->getSampleFolder(part.sample), kVowels);
    }
}

TEST_F(BuiltInWavetableLoad, ATableInThePoolIsTakenFromThePool) {
    storePattern(kUnknownDigest, kVowels, true);
    loadAndSwitch(*engine, -1);
    one_cached_sample* imported = engine->partRecord(2).sample;
    ASSERT_NE(imported, nullptr);
    // The real digest of the table just imported. With it in the pattern the pool lookup succeeds,
    // and the same pointer must come back instead of a second copy.
    const Data digest(imported->hash.begin(), imported->hash.end());
    storePattern(digest, kVowels, false);
    loadAndSwitch(*engine, -1);
    EXPECT_EQ(engine->partRecord(2).sample, imported);
}

TEST_F(BuiltInWavetableLoad, SourcePathsThatNameNoBundleTableLeaveThePartSilent) {
    // These paths lack the /tVwT/ mark, have an empty or dotted last component, or come down to a
    // name with no table behind it. "/tVwT/../../Init", for example, is reduced to "Init", so the
    // dots before it cannot lead out of the folder.
    for (const char* path : {"/user/tables/Vowels", "/tVwT/", "/tVwT/..", "/tVwT/../../Init", "/tVwT/.tvw",
                             "/tVwT/..\\Init", "/tVwT/No Such Table", "/tVwT/Waves/../../Init.plist"}) {
        SCOPED_TRACE(path);
        storePattern(kUnknownDigest, path, true);
        loadAndSwitch(*engine, -1);
        EXPECT_EQ(engine->partRecord(2).sample, nullptr);
    }
}

TEST(BuiltInWavetableNames, OnlyTheLastComponentNamesAFileInWaves) {
    const auto vowels = builtinwavetable::bundleFile("/some/where/tVwT/Vowels");
    ASSERT_TRUE(vowels);
    EXPECT_EQ(vowels->filename(), "Vowels.tvw");
    EXPECT_EQ(vowels->parent_path().filename(), "Waves");
    // A name that already has the suffix gives the same file, not Vowels.tvw.tvw.
    EXPECT_EQ(builtinwavetable::bundleFile("/tVwT/Vowels.tvw"), vowels);
    EXPECT_FALSE(builtinwavetable::bundleFile("/Waves/Vowels"));  // no built-in mark
}

TEST_F(BuiltInWavetableLoad, APartPresetWithAMissingTableImportsItToo) {
    // The keys are those of a pattern without the leading part digit, since pastePart is told the
    // part.
    plist::Dictionary preset{{"TYP", kWavetablePart}, {"smp", kUnknownDigest}, {"sfo", kVowels}, {"ED1", 0.25}};
    engine->pastePart(preset, 4, 1);
    waitForRenderCycle(*engine);
    one_part_param& part = engine->partRecord(4);
    ASSERT_NE(part.sample, nullptr);
    EXPECT_EQ(part.partType, kWavetablePart);
    EXPECT_FLOAT_EQ(part.partParameterValues[2], 0.25f);  // the preset's own edit, not the import's

    // Part 4 still holds the table of the first paste. The failed lookup must therefore take that
    // sample away and set the type back to a sample part, not merely leave things as they were.
    preset["sfo"] = "/tVwT/../Init";
    engine->pastePart(preset, 4, 1);
    waitForRenderCycle(*engine);
    EXPECT_EQ(engine->partRecord(4).sample, nullptr);
    EXPECT_EQ(engine->partRecord(4).partType, kSamplePart);
}

}  // namespace
}  // namespace tonvaro
