#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/crypto/Base64.h"
#include "tests/engine/store/SampleCacheFixture.h"

namespace tonvaro::test {
namespace {

using audiofile::AudioContainer;
using audiofile::AudioFileFormat;
using audiofile::SampleEncoding;

int32_t full16(int v) { return int32_t(uint32_t(uint16_t(int16_t(v))) << 16); }
int32_t full24(int v) { return int32_t(uint32_t(v & 0xFFFFFF) << 8); }

std::vector<int16_t> framesOf(const one_cached_sample& slot) {
    return std::vector<int16_t>(slot.data, slot.data + slot.length);
}

TEST_F(SamplePoolTest, ImportMixesDownToMono16AtTheFileRate) {
    struct Case {
        const char* name;
        AudioFileFormat format;
        std::vector<int32_t> interleaved;
        std::vector<int16_t> expected;  // mean of the channels, rounded half away from zero
    };
    const Case cases[] = {
        {"stereo16.wav", {AudioContainer::Wav, SampleEncoding::Pcm16, 2, 44100},
         {full16(1000), full16(3001), full16(-32768), full16(-32768), full16(32767), full16(-1), full16(-3), full16(0)},
         {2001, -32768, 16383, -2}},
        {"mono24.wav", {AudioContainer::Wav, SampleEncoding::Pcm24, 1, 48000},
         {full24(0x7FFFFF), full24(100 * 256 + 128), full24(-5 * 256), full24(-8388608)},
         {32767, 101, -5, -32768}},
        {"mono16.aiff", {AudioContainer::Aiff, SampleEncoding::Pcm16, 1, 32000},
         {full16(-12345), full16(0), full16(32767)},
         {-12345, 0, 32767}},
        {"stereo16.flac", {AudioContainer::Flac, SampleEncoding::Pcm16, 2, 44100},
         {full16(-100), full16(300), full16(7), full16(8)},
         {100, 8}},
        {"mono24.flac", {AudioContainer::Flac, SampleEncoding::Pcm24, 1, 96000},
         {full24(0x123456), full24(-0x123456)},
         {int16_t(std::lround(0x123456 / 256.0)), int16_t(-std::lround(0x123456 / 256.0))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        one_cached_sample* slot = pool.importSampleFromFile(writeAudio(c.name, c.format, c.interleaved), false);
        ASSERT_NE(slot, nullptr) << pool.lastError();
        EXPECT_EQ(framesOf(*slot), c.expected);
        EXPECT_EQ(slot->rate, c.format.sampleRate);
        EXPECT_EQ(slot->waves, 0);
        EXPECT_EQ(std::vector<int16_t>(slot->data + slot->length, slot->data + slot->length + 8),
                  std::vector<int16_t>(8, 0));
        EXPECT_EQ(pool.getSampleName(slot), c.name);
    }
}

TEST_F(SamplePoolTest, FloatFilesScaleByFullRangeAndClip) {
    const std::vector<float> samples = {0.5f, -1.0f, 1.5f, -0.25f, std::nanf("")};
    std::filesystem::path path = audioFile("float.wav");
    ASSERT_TRUE(audiofile::writeWav(path, samples, 1, 22050, SampleEncoding::Float32));
    one_cached_sample* slot = pool.importSampleFromFile(path, false);
    ASSERT_NE(slot, nullptr) << pool.lastError();
    EXPECT_EQ(framesOf(*slot), (std::vector<int16_t>{16384, -32768, 32767, -8192, 0}));
    EXPECT_EQ(slot->rate, 22050);
}

TEST_F(SamplePoolTest, HashIsMd4OfTheSixteenBitDataThenTheNameBytes) {
    const std::vector<int16_t> values = {1, -2, 300, -32768, 32767};
    const std::string name = "Kick \xC3\xA9.wav";  // "Kick é.wav": the name's UTF-8 bytes count
    one_cached_sample* slot = pool.importSampleFromFile(writeMono16(name, values), false);
    ASSERT_NE(slot, nullptr) << pool.lastError();

    // Built by hand: little-endian frames, 8 zero frames, then the name.
    std::vector<int16_t> padded = values;
    padded.resize(values.size() + 8, 0);
    plist::Data bytes = bytesOf(padded);
    bytes.insert(bytes.end(), name.begin(), name.end());
    EXPECT_EQ(slot->hash, crypto::md4(bytes));

    const std::string key = crypto::base64Encode(slot->hash);
    EXPECT_EQ(key.size(), 24u);
    ASSERT_TRUE(readCatalogue().contains(key));
}

TEST_F(SamplePoolTest, SameContentAndNameIsOneSampleAnotherNameIsAnother) {
    const std::vector<int16_t> values = {5, 6, 7};
    std::filesystem::path first = writeMono16("loop.wav", values);
    std::filesystem::create_directories(root.path() / "elsewhere");
    std::filesystem::path sameName = root.path() / "elsewhere" / "loop.wav";
    std::filesystem::copy_file(first, sameName);
    std::filesystem::path otherName = writeMono16("loop2.wav", values);

    one_cached_sample* a = pool.importSampleFromFile(first, false);
    const size_t filesAfterFirst = poolFiles().size();
    one_cached_sample* b = pool.importSampleFromFile(sameName, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refCount, 2);
    EXPECT_EQ(poolFiles().size(), filesAfterFirst);  // no second pool file

    one_cached_sample* c = pool.importSampleFromFile(otherName, false);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_NE(c->hash, a->hash);
    EXPECT_EQ(poolFiles().size(), filesAfterFirst + 1);
}

TEST_F(SamplePoolTest, ImportWritesThePoolFileAndACatalogueEntry) {
    struct Case {
        bool factory;
        plist::Dictionary expectedEntryWithoutFile;
    };
    const Case cases[] = {{false, {{"ref", 0}}}, {true, {{"ref", 0}, {"ROM", 1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factory);
        std::string name = c.factory ? "factory.wav" : "user.wav";
        one_cached_sample* slot = pool.importSampleFromFile(writeMono16(name, {1, 2, 3}), c.factory);
        ASSERT_NE(slot, nullptr) << pool.lastError();

        plist::Dictionary catalogue = readCatalogue();
        plist::Dictionary entry = *catalogue.at(crypto::base64Encode(slot->hash)).dictionary();
        const std::string file = *entry.at("file").string();
        EXPECT_EQ(file.size(), 10u);
        EXPECT_EQ(file.find_first_not_of("0123456789"), std::string::npos);
        entry.erase("file");
        EXPECT_EQ(entry, c.expectedEntryWithoutFile);
        EXPECT_TRUE(catalogue.at("wts").isDictionary());

        auto stored = plist::readFile(*SampleCache::poolFilePath(file));
        ASSERT_TRUE(stored && stored->dictionary());
        EXPECT_EQ(*stored->dictionary(), makeSample(name, {1, 2, 3}));
    }
}

TEST_F(SamplePoolTest, ReimportRestoresAPoolFileThatWentMissing) {
    std::filesystem::path path = writeMono16("again.wav", {4, 4});
    one_cached_sample* slot = pool.importSampleFromFile(path, false);
    ASSERT_NE(slot, nullptr);
    const std::string key = crypto::base64Encode(slot->hash);
    pool.referenceDiskSample(hashOf(makeSample("again.wav", {4, 4})), +2);
    std::filesystem::remove(*SampleCache::poolFilePath(*readCatalogue().at(key).find("file")->string()));

    ASSERT_EQ(pool.importSampleFromFile(path, false), slot);
    const plist::Dictionary entry = *readCatalogue().at(key).dictionary();
    EXPECT_EQ(entry.at("ref"), plist::Value(2));  // the references stay
    auto stored = plist::readFile(*SampleCache::poolFilePath(*entry.at("file").string()));
    EXPECT_EQ(stored, plist::Value(makeSample("again.wav", {4, 4})));
}

TEST_F(SamplePoolTest, SixteenSecondsAreAcceptedOneFrameMoreIsTooLong) {
    constexpr int rate = 1000;  // keeps the fixtures small
    std::filesystem::path longest = writeMono16("longest.wav", std::vector<int16_t>(16 * rate, 1), rate);
    std::filesystem::path tooLong = writeMono16("toolong.wav", std::vector<int16_t>(16 * rate + 1, 1), rate);

    engine->panel = &panel;
    ASSERT_NE(pool.importSampleFromFile(longest, false), nullptr);
    EXPECT_TRUE(panel.calls.empty());

    const plist::Dictionary catalogueBefore = readCatalogue();
    const auto filesBefore = poolFiles();
    EXPECT_EQ(pool.importSampleFromFile(tooLong, false), nullptr);
    EXPECT_EQ(panel.calls, std::vector<std::string>{"showMessage Sample too long!"});

    engine->panel = nullptr;  // without a panel: refused without a message
    EXPECT_EQ(pool.importSampleFromFile(tooLong, false), nullptr);
    EXPECT_EQ(panel.calls.size(), 1u);
    EXPECT_EQ(readCatalogue(), catalogueBefore);
    EXPECT_EQ(poolFiles(), filesBefore);
}

TEST_F(SamplePoolTest, FailedImportsLeaveCatalogueAndFilesAsTheyWere) {
    pool.importSampleFromFile(writeMono16("kept.wav", {1}), false);
    std::filesystem::path garbage = audioFile("garbage.wav");
    std::ofstream(garbage) << "RIFF but not audio at all";

    const plist::Dictionary catalogueBefore = readCatalogue();
    const auto filesBefore = poolFiles();
    for (const std::filesystem::path& path : {garbage, audioFile("missing.wav"), root.path()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(pool.importSampleFromFile(path, false), nullptr);
        EXPECT_FALSE(pool.lastError().empty());
    }
    EXPECT_EQ(readCatalogue(), catalogueBefore);
    EXPECT_EQ(poolFiles(), filesBefore);
}

TEST_F(SamplePoolTest, ImportWhoseCatalogueCannotBeWrittenTakesItsPoolFileBack) {
    std::filesystem::path fine = writeMono16("fine.wav", {9, 9});
    // A folder in the catalogue's place: it can be neither read nor replaced.
    std::filesystem::remove(SampleCache::catalogueFile());
    std::filesystem::create_directories(SampleCache::catalogueFile() / "blocker");
    const auto filesBefore = poolFiles();

    EXPECT_EQ(pool.importSampleFromFile(fine, false), nullptr);
    EXPECT_EQ(poolFiles(), filesBefore);
}

}  // namespace
}  // namespace tonvaro::test
