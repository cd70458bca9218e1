/*
 * Checks which pool samples are freed by age or on demand, and that loading a sound bank puts the
 * app's import entry into the sound menu. A sample can go when nothing refers to it, no voice
 * plays it and its release lies before the limit. The tests set release times by hand instead of
 * waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/SoundCatalogue.h"
#include "platform/time/HostTime.h"
#include "tests/app/engine/AppEngineFixture.h"

namespace tonvaro {
namespace {

using plist::Value;

class AppSampleCacheTest : public test::AppEngineTest {
protected:
    // A pool sample that nothing holds any more, released `secondsAgo` before `now`.
    one_cached_sample* releasedSample(const std::string& name, int16_t value, double now, double secondsAgo) {
        // A different `value` for each call gives each file its own content, so the pool doesn't
        // take two of them for the same sample.
        one_cached_sample* slot = app->sampleCache->importSampleFromFile(writeWav(name, {value}), false);
        EXPECT_NE(slot, nullptr) << app->sampleCache->lastError();
        if (!slot) return nullptr;
        app->sampleCache->releaseSample(slot);
        // Set after releaseSample, so that the chosen time is the one that stands.
        slot->releaseTime = now - secondsAgo;
        return slot;
    }
    // Stands in for a voice in its release tail: the voice points to the sample without holding a
    // reference.
    void sound(one_cached_sample* slot) {
        app->tavVoice[5].on = true;
        app->tavVoice[5].sample = slot;
    }
    void TearDown() override {
        // The voice is silenced before the base tears down, so it no longer counts as playing the
        // test's sample.
        app->tavVoice[5].on = false;
        AppEngineTest::TearDown();
    }
};

TEST_F(AppSampleCacheTest, OnlyIdleSamplesReleasedLongEnoughAgoAreFreed) {
    const double now = hosttime::absoluteTime();
    one_cached_sample* recent = releasedSample("recent.wav", 1, now, 299);
    one_cached_sample* old = releasedSample("old.wav", 2, now, 301);
    one_cached_sample* tail = releasedSample("tail.wav", 3, now, 301);
    one_cached_sample* held = app->sampleCache->importSampleFromFile(writeWav("held.wav", {4}), false);
    ASSERT_TRUE(recent && old && tail && held);
    // Old enough to be freed, but never released, so its reference alone has to keep it.
    held->releaseTime = now - 400;
    sound(tail);

    // The limit lies 300 seconds back: a release 299 seconds ago is too recent, one 301 seconds
    // ago is freed.
    app->sampleCache->freeCacheOlderThan(now - 300);
    EXPECT_EQ(recent->loaded, 1);
    EXPECT_EQ(old->loaded, 0);
    EXPECT_EQ(old->data, nullptr);
    EXPECT_EQ(tail->loaded, 1) << "its release tail still sounds";
    EXPECT_EQ(held->loaded, 1);

    // Sets no age limit, so `recent` goes as well, while the playing and the held sample still
    // stay.
    app->freeUnusedCache();
    EXPECT_EQ(recent->loaded, 0);
    EXPECT_EQ(recent->data, nullptr);
    EXPECT_EQ(recent->refCount, 0);
    EXPECT_EQ(tail->loaded, 1);
    EXPECT_EQ(held->loaded, 1);
}

TEST_F(AppSampleCacheTest, TheSoundMenuOffersTheOutsideImportAfterOpenSample) {
    // A missing group or item list gives an empty array, so the comparison fails without a null
    // access.
    auto loadItems = [] {
        const Value* load = QBDSP::pcmSampleList.find(std::to_string(SoundCatalogue::kLoadGroup));
        const Value* items = load ? load->find("I") : nullptr;
        return items && items->array() ? *items->array() : plist::Array{};
    };
    const plist::Array expected = {
        Value(plist::Dictionary{{"N", "Open Sample..."}, {"#", SoundCatalogue::kOpenSampleCode}}),
        Value(plist::Dictionary{{"N", AppEngine::kAudioStorageImportLabel}, {"#", AppEngine::kAudioStorageImportCode}}),
    };
    AppEngine::loadSoundBank("Tonvaro.sfx");
    ASSERT_TRUE(QBDSP::sfbank);
    EXPECT_EQ(loadItems(), expected);
}

}  // namespace
}  // namespace tonvaro
