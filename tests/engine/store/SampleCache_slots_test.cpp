#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/crypto/Base64.h"
#include "platform/time/HostTime.h"
#include "tests/engine/store/SampleCacheFixture.h"

namespace tonvaro::test {
namespace {

int loadedSlots(const SampleCache& pool) {
    int count = 0;
    for (const one_cached_sample& slot : pool.slots) count += slot.loaded;
    return count;
}

TEST_F(SamplePoolTest, ReferencesCountUpAndDownAndReleasedSlotsFreeWhenOld) {
    const plist::Dictionary sample = makeSample("a.wav", {1, 2, 3});
    one_cached_sample* slot = pool.openSampleFromDict(sample);
    ASSERT_NE(slot, nullptr) << pool.lastError();
    EXPECT_EQ(pool.openSampleByHash(hashOf(sample)), slot);  // found in memory
    EXPECT_EQ(slot->refCount, 2);

    pool.releaseSample(slot);
    EXPECT_EQ(slot->refCount, 1);
    EXPECT_EQ(slot->releaseTime, 0);
    const double before = hosttime::absoluteTime();
    pool.releaseSample(slot);
    pool.releaseSample(slot);  // below 0 stays 0, the time is taken again
    pool.releaseSample(nullptr);
    EXPECT_EQ(slot->refCount, 0);
    EXPECT_GE(slot->releaseTime, before);
    EXPECT_EQ(slot->loaded, 1);

    pool.freeCacheOlderThan(slot->releaseTime);  // released at, not before: kept
    EXPECT_EQ(slot->loaded, 1);
    pool.freeCacheOlderThan(slot->releaseTime + 1);
    EXPECT_EQ(slot->loaded, 0);
    EXPECT_EQ(slot->data, nullptr);
}

TEST_F(SamplePoolTest, FreeingSparesSamplesThatSoundOrThatTheHostStateUses) {
    one_cached_sample* sounding = pool.openSampleFromDict(makeSample("sounding.wav", {1}));
    one_cached_sample* hosted = pool.openSampleFromDict(makeSample("hosted.wav", {2}));
    one_cached_sample* idle = pool.openSampleFromDict(makeSample("idle.wav", {3}));
    for (one_cached_sample* slot : {sounding, hosted, idle}) pool.releaseSample(slot);
    engine->tavVoice[7].on = true;
    engine->tavVoice[7].sample = sounding;
    engine->au_sample_hashes[crypto::base64Encode(hosted->hash)] = 1;

    pool.freeCacheOlderThan(hosttime::absoluteTime() + 1);
    EXPECT_EQ(sounding->loaded, 1);
    EXPECT_EQ(hosted->loaded, 1);
    EXPECT_EQ(idle->loaded, 0);
    engine->tavVoice[7].on = false;
}

TEST_F(SamplePoolTest, AFullPoolRefusesUntilASilentSampleIsReleased) {
    std::vector<one_cached_sample*> held;
    for (int i = 0; i < SampleCache::kSlots; ++i) {
        held.push_back(pool.openSampleFromDict(makeSample("s" + std::to_string(i) + ".wav", {int16_t(i)})));
        ASSERT_NE(held.back(), nullptr);
    }
    const plist::Dictionary extra = makeSample("extra.wav", {99});
    EXPECT_EQ(pool.openSampleFromDict(extra), nullptr);

    // An import into a full pool changes nothing on disk.
    const auto filesBefore = poolFiles();
    const plist::Dictionary catalogueBefore = readCatalogue();
    EXPECT_EQ(pool.importSampleFromFile(writeMono16("extra.wav", {99}), false), nullptr);
    EXPECT_EQ(poolFiles(), filesBefore);
    EXPECT_EQ(readCatalogue(), catalogueBefore);

    // A released sample that still sounds keeps its slot; the next one gives way.
    pool.releaseSample(held[3]);
    pool.releaseSample(held[5]);
    engine->tavVoice[0].on = true;
    engine->tavVoice[0].sample = held[3];
    one_cached_sample* reused = pool.openSampleFromDict(extra);
    EXPECT_EQ(reused, held[5]);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused->data[0], 99);
    EXPECT_EQ(reused->refCount, 1);
    EXPECT_EQ(pool.getSampleName(reused), "extra.wav");
    engine->tavVoice[0].on = false;
}

TEST_F(SamplePoolTest, MalformedSampleDictionariesAreRefused) {
    const plist::Dictionary good = makeSample("x.wav", {1, 2, 3, 4});  // 4 frames + 8 padding
    auto with = [&](const char* key, plist::Value value) {
        plist::Dictionary sample = good;
        if (value.isNone()) {
            sample.erase(key);
        } else {
            sample[key] = std::move(value);
        }
        return sample;
    };
    struct Case {
        const char* what;
        plist::Dictionary sample;
    };
    const Case cases[] = {
        {"no name", with("name", {})},
        {"name not text", with("name", 5)},
        {"no data", with("data", {})},
        {"data as text", with("data", "0000")},
        {"odd data bytes", with("data", plist::Data(25, 0))},
        {"hash of 15 bytes", with("hash", plist::Data(15, 1))},
        {"hash of 17 bytes", with("hash", plist::Data(17, 1))},
        {"hash as text", with("hash", "AAAAAAAAAAAAAAAAAAAAAA==")},
        {"length beyond the data", with("length", 5)},
        {"negative length", with("length", -1)},
        {"length past 32 bits", with("length", int64_t(1) << 40)},
        {"length as real", with("length", 4.0)},
        {"rate 0", with("rate", 0)},
        {"rate absurd", with("rate", std::numeric_limits<int64_t>::max())},
        {"no rate", with("rate", {})},
        {"negative waves", with("waves", -2)},
        {"wavetable shorter than its waves", with("waves", 1)},
        {"data without the padding", with("data", plist::Data(8, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pool.openSampleFromDict(c.sample), nullptr);
        EXPECT_FALSE(pool.lastError().empty());
        EXPECT_FALSE(pool.insertSampleToCacheSlot(c.sample, 0));
    }
    EXPECT_EQ(loadedSlots(pool), 0);

    // A wavetable's values must cover 4480 per wave.
    plist::Dictionary table = good;
    table["waves"] = 2;
    table["length"] = 2 * 4480;
    table["data"] = plist::Data(2 * 4480 * 2, 0);
    EXPECT_NE(pool.openSampleFromDict(table), nullptr) << pool.lastError();
}

TEST_F(SamplePoolTest, InsertFillsOnlyAFreeSlotInRange) {
    const plist::Dictionary sample = makeSample("x.wav", {1});
    EXPECT_FALSE(pool.insertSampleToCacheSlot(sample, -1));
    EXPECT_FALSE(pool.insertSampleToCacheSlot(sample, SampleCache::kSlots));
    EXPECT_TRUE(pool.insertSampleToCacheSlot(sample, 10));
    EXPECT_EQ(pool.slots[10].refCount, 1);
    EXPECT_EQ(pool.slots[10].slotIndex, 10);
    EXPECT_FALSE(pool.insertSampleToCacheSlot(makeSample("y.wav", {2}), 10));
    EXPECT_EQ(pool.getSampleName(&pool.slots[10]), "x.wav");
}

TEST_F(SamplePoolTest, NamesAndFoldersBelongToSlotsOfThisPool) {
    one_cached_sample* slot = pool.openSampleFromDict(makeSample("x.wav", {1}));
    EXPECT_EQ(pool.getSampleFolder(slot), "");
    pool.setSampleFolder(slot, "/music/x.wav");
    EXPECT_EQ(pool.getSampleFolder(slot), "/music/x.wav");

    one_cached_sample stranger;
    for (const one_cached_sample* other : {static_cast<const one_cached_sample*>(nullptr),
                                           static_cast<const one_cached_sample*>(&stranger)}) {
        pool.setSampleFolder(other, "ignored");
        EXPECT_EQ(pool.getSampleName(other), std::nullopt);
        EXPECT_EQ(pool.getSampleFolder(other), std::nullopt);
    }
}

}  // namespace
}  // namespace tonvaro::test
