#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/PatternFiles.h"
#include "engine/store/TAVFile.h"
#include "platform/crypto/Base64.h"
#include "tests/engine/store/SampleCacheFixture.h"

namespace tonvaro::test {
namespace {

namespace fs = std::filesystem;

std::string keyOf(const plist::Dictionary& sample) {
    return crypto::base64Encode(*sample.at("hash").data());
}

// Writes a sample as a pool file "<base>.plist".
void writePoolFile(const std::string& base, const plist::Dictionary& sample) {
    ASSERT_TRUE(plist::writeFileAtomic(SampleCache::poolFolder() / (base + ".plist"), sample));
}

plist::Value entry(const std::string& file, int ref, bool factory = false) {
    plist::Dictionary fields{{"file", file}, {"ref", ref}};
    if (factory) fields["ROM"] = 1;
    return fields;
}

plist::Dictionary wavetable(const std::string& name) {
    plist::Dictionary table = SamplePoolTest::makeSample(name, {});
    table["waves"] = 1;
    table["length"] = 4480;
    table["data"] = plist::Data(4480 * 2, 0);
    return table;
}

TEST_F(SamplePoolTest, DiskReferencesCountFromZeroAndLeaveFactoryEntriesAlone) {
    const plist::Dictionary user = makeSample("user.wav", {1});
    const plist::Dictionary factory = makeSample("factory.wav", {2});
    writePoolFile("111", user);
    writePoolFile("222", factory);
    writeCatalogue({{keyOf(user), entry("111", 0)}, {keyOf(factory), entry("222", 5, true)}});

    struct Step {
        const plist::Dictionary& sample;
        int delta;
        plist::Value expected;
    };
    const Step steps[] = {
        {user, +1, entry("111", 1)},        {user, +1, entry("111", 2)},
        {user, -1, entry("111", 1)},        {user, -5, entry("111", 0)},
        {factory, -1, entry("222", 5, true)}, {factory, +1, entry("222", 5, true)},
    };
    for (const Step& step : steps) {
        pool.referenceDiskSample(hashOf(step.sample), step.delta);
        EXPECT_EQ(readCatalogue().at(keyOf(step.sample)), step.expected);
    }
    pool.referenceDiskSample(plist::Data(15, 0), +1);  // not a hash: nothing
    EXPECT_EQ(readCatalogue().size(), 2u);
}

TEST_F(SamplePoolTest, AReferencedSampleMissingFromThePoolIsWrittenBackFromItsSlot) {
    const plist::Dictionary sample = makeSample("kept.wav", {4, 5});
    ASSERT_NE(pool.openSampleFromDict(sample), nullptr);
    const plist::Dictionary unloaded = makeSample("gone.wav", {6});

    pool.referenceDiskSample(hashOf(sample), -1);    // no entry, no positive delta: nothing
    pool.referenceDiskSample(hashOf(unloaded), +1);  // nowhere to take it from: nothing
    EXPECT_FALSE(readCatalogue().contains(keyOf(sample)));
    EXPECT_FALSE(readCatalogue().contains(keyOf(unloaded)));

    pool.referenceDiskSample(hashOf(sample), +1);
    const plist::Dictionary stored = *readCatalogue().at(keyOf(sample)).dictionary();
    EXPECT_EQ(stored.at("ref"), plist::Value(1));
    EXPECT_EQ(plist::readFile(*SampleCache::poolFilePath(*stored.at("file").string())), plist::Value(sample));

    // An entry whose file went missing gets a new file on the next reference.
    fs::remove(*SampleCache::poolFilePath(*stored.at("file").string()));
    pool.referenceDiskSample(hashOf(sample), +1);
    const plist::Dictionary repaired = *readCatalogue().at(keyOf(sample)).dictionary();
    EXPECT_EQ(repaired.at("ref"), plist::Value(2));
    EXPECT_EQ(plist::readFile(*SampleCache::poolFilePath(*repaired.at("file").string())), plist::Value(sample));
}

// The clean-up counts references from the pattern files and presets, not
// from the catalogue's counts (which another program may have left wrong):
// a sample a file names stays with that count, one no file names goes
// unless a slot holds it.
TEST_F(SamplePoolTest, CleanUpDropsWhatNothingUsesAndKeepsTheRest) {
    const plist::Dictionary unused = makeSample("unused.wav", {1});
    const plist::Dictionary held = makeSample("held.wav", {2});
    const plist::Dictionary referenced = makeSample("referenced.wav", {3});
    const plist::Dictionary lost = makeSample("lost.wav", {4});
    const plist::Dictionary factory = makeSample("factory.wav", {5});
    const plist::Dictionary miscounted = makeSample("miscounted.wav", {6});
    writePoolFile("1", unused);
    writePoolFile("2", held);
    writePoolFile("3", referenced);
    writePoolFile("5", factory);
    writePoolFile("6", miscounted);
    ASSERT_NE(pool.openSampleFromDict(held), nullptr);
    ASSERT_TRUE(PatternFiles::writeUserPattern(7, {{"0smp", hashOf(referenced)}, {"Asmp", hashOf(referenced)}}));
    writeCatalogue({{keyOf(unused), entry("1", 0)},
                    {keyOf(held), entry("2", 0)},
                    {keyOf(referenced), entry("3", 1)},
                    {keyOf(lost), entry("4", 1)},  // its file is gone
                    {keyOf(factory), entry("5", 0, true)},
                    {keyOf(miscounted), entry("6", 3)},  // no file names it
                    {"wts", plist::Dictionary{{keyOf(unused), plist::Dictionary{{"file", "1"}}},
                                              {"source", plist::Dictionary{{"file", "2"}}}}}});

    pool.deleteUnusedSamples();
    const plist::Dictionary expected{
        {keyOf(held), entry("2", 0)},
        {keyOf(referenced), entry("3", 2)},
        {keyOf(factory), entry("5", 0, true)},
        {"wts", plist::Dictionary{{"source", plist::Dictionary{{"file", "2"}}}}}};
    EXPECT_EQ(readCatalogue(), expected);
    EXPECT_EQ(poolFiles(), (std::set<std::string>{"2.plist", "3.plist", "5.plist", "cat.plist"}));
}

TEST_F(SamplePoolTest, PeriodicCleanUpNeverDeletesTheSampleJustImported) {
    const plist::Dictionary unused = makeSample("unused.wav", {1});
    writePoolFile("1", unused);
    writeCatalogue({{keyOf(unused), entry("1", 0)}});
    pool.importCounter = SampleCache::kImportsBetweenCleanUps;  // the next new pool file runs the clean-up

    one_cached_sample* slot = pool.importSampleFromFile(writeMono16("new.wav", {7, 8}), false);
    ASSERT_NE(slot, nullptr) << pool.lastError();
    EXPECT_EQ(pool.importCounter, 0);
    const plist::Dictionary catalogue = readCatalogue();
    EXPECT_FALSE(catalogue.contains(keyOf(unused)));  // the clean-up ran
    const std::string key = crypto::base64Encode(slot->hash);
    ASSERT_TRUE(catalogue.contains(key));
    EXPECT_TRUE(fs::exists(*SampleCache::poolFilePath(*catalogue.at(key).find("file")->string())));
}

TEST_F(SamplePoolTest, OpeningByHashReadsThePoolFileNamedByTheCatalogue) {
    const plist::Dictionary sample = makeSample("a.wav", {10, 20});
    const plist::Dictionary other = makeSample("b.wav", {30});
    writePoolFile("100", sample);
    writePoolFile("200", other);
    const plist::Dictionary misfiled = makeSample("c.wav", {40});
    writeCatalogue({{keyOf(sample), entry("100", 1)}, {keyOf(misfiled), entry("200", 1)}});

    one_cached_sample* slot = pool.openSampleByHash(hashOf(sample));
    ASSERT_NE(slot, nullptr) << pool.lastError();
    EXPECT_EQ(slot->data[1], 20);
    EXPECT_EQ(pool.obtainSampleWithHash(hashOf(sample)), sample);

    EXPECT_EQ(pool.openSampleByHash(hashOf(misfiled)), nullptr);  // the file holds another sample
    EXPECT_EQ(pool.openSampleByHash(hashOf(other)), nullptr);     // not in the catalogue
    EXPECT_EQ(pool.openSampleByHash(plist::Data(3, 0)), nullptr);

    // Gone from the pool but loaded: rebuilt from the slot, padding included.
    fs::remove(SampleCache::poolFolder() / "100.plist");
    EXPECT_EQ(pool.obtainSampleWithHash(hashOf(sample)), sample);
}

TEST_F(SamplePoolTest, HostileCatalogueEntriesNeverLeadOutOfThePoolFolder) {
    const fs::path outside = root.path() / "outside.plist";
    const plist::Dictionary victim = makeSample("victim.wav", {1});
    ASSERT_TRUE(plist::writeFileAtomic(outside, victim));
    const plist::Dictionary shared = makeSample("shared.wav", {2});
    writePoolFile("300", shared);
    ASSERT_TRUE(PatternFiles::writeUserPattern(0, {{"0smp", hashOf(shared)}}));  // what keeps it

    auto hashKey = [](int n) { return crypto::base64Encode(plist::Data(16, uint8_t(n))); };
    plist::Dictionary catalogue{
        {keyOf(victim), entry("x/../../../../outside", 0)},  // samples/x/../../../.. is the data root
        {hashKey(1), entry((root.path() / "outside").string(), 0)},
        {hashKey(7), entry("../../../outside", 0)},
        {hashKey(2), entry("cat", 0)},  // the catalogue itself
        {hashKey(3), entry(".hidden", 0)},
        {hashKey(4), plist::Dictionary{{"file", 300}, {"ref", "many"}}},
        {hashKey(5), "not an entry"},
        {hashKey(6), entry("300", 0)},  // unused, but its file is another entry's
        {"not base64 at all!", entry("300", 0)},  // shares the file of a good entry
        {keyOf(shared), entry("300", 1)},
        {"wts", "not a dictionary"},
    };
    writeCatalogue(catalogue);

    EXPECT_EQ(pool.openSampleByHash(hashOf(victim)), nullptr);
    EXPECT_EQ(pool.obtainSampleWithHash(hashOf(victim)), std::nullopt);
    pool.deleteUnusedSamples();

    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(SampleCache::poolFolder() / "300.plist"));
    const plist::Dictionary cleaned = readCatalogue();
    EXPECT_EQ(cleaned, (plist::Dictionary{{keyOf(shared), entry("300", 1)}, {"wts", plist::Dictionary{}}}));
    EXPECT_NE(pool.openSampleByHash(hashOf(shared)), nullptr);
}

TEST_F(SamplePoolTest, UnreadableCatalogueIsRebuiltFromPoolFilesAndReferencesRecounted) {
    const plist::Dictionary plain = makeSample("plain.wav", {1});
    const plist::Dictionary builtIn = wavetable("Saw.tvw");
    const plist::Dictionary imported = wavetable("mine.wav");
    writePoolFile("10", plain);
    writePoolFile("20", builtIn);
    writePoolFile("30", imported);
    writePoolFile("40", {{"name", "no hash"}});
    writePoolFile("50", {{"hash", plist::Data(8, 1)}});  // a hash of the wrong length
    writePoolFile(".60", makeSample("hidden.wav", {3}));

    // Pattern 0 uses the plain sample twice, a preset once more ("Sample" in older presets).
    const fs::path product = TAVFile::pathToGroupsFile("", TAVFile::kProductFolder);
    ASSERT_TRUE(plist::writeFileAtomic(product / "pat000.plist",
                                       plist::Dictionary{{"0smp", hashOf(plain)}, {"3smp", hashOf(plain)},
                                                         {"1smp", "not a hash"}}));
    ASSERT_TRUE(plist::writeFileAtomic(product / "presets.plist",
                                       plist::Array{plist::Dictionary{{"Sample", hashOf(plain)}},
                                                    plist::Dictionary{{"NAME", "no sample"}}}));

    for (const char* damage : {"", "garbage that is no property list", "<plist><array/></plist>"}) {
        SCOPED_TRACE(damage);
        std::ofstream(SampleCache::catalogueFile()) << damage;
        const plist::Dictionary catalogue = pool.getSamplePoolCatalog();
        const plist::Dictionary expected{
            {keyOf(plain), entry("10", 3)},
            {keyOf(builtIn), entry("20", 0, true)},
            {keyOf(imported), entry("30", 0)},
            {"wts", plist::Dictionary{{keyOf(builtIn), plist::Dictionary{{"file", "20"}, {"ROM", 1}}},
                                      {keyOf(imported), plist::Dictionary{{"file", "30"}}}}}};
        EXPECT_EQ(catalogue, expected);
        EXPECT_EQ(readCatalogue(), expected);
    }
}

}  // namespace
}  // namespace tonvaro::test
