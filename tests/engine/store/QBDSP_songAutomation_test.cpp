#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/QBATM.h"
#include "engine/store/SongList.h"
#include "tests/engine/store/PatternEngineFixture.h"

namespace tonvaro {
namespace {

using plist::Array;
using plist::Data;
using plist::Dictionary;
using plist::Value;

constexpr int32_t kCutoffOfPart3 = 3 * 64 + 12;
constexpr int32_t kPatternGain = 1024;

class SongAutomationTest : public test::PatternEngineTest {
protected:
    void SetUp() override {
        PatternEngineTest::SetUp();
        Songs().assign({Dictionary{{"LIST", Array{Dictionary{{"#", 0}}, Dictionary{{"#", 0}, {"S", 1}}}}}});
    }
    void TearDown() override {
        Songs().assign({});
        songAutomationSaving.store(false);
        PatternEngineTest::TearDown();
    }

    QBATM song() const { return QBATM(engine.get(), QBATM::kSongSteps, QBATM::kSongAutomation); }
    static Dictionary entry(int position) { return Songs().position(0, position).value_or(Dictionary{}); }
    static const Array* storedTracks(const Dictionary& entry) {
        auto found = entry.find("A");
        return found == entry.end() ? nullptr : found->second.array();
    }
    // Steps set from `first` on, every step of the whole track.
    static std::vector<uint16_t> steps(float value, int first = 0) {
        std::vector<uint16_t> all(QBATM::kSongSteps, 0);
        std::fill(all.begin() + first, all.end(), QBATM::encodeStep(value));
        return all;
    }
};

TEST_F(SongAutomationTest, SavedAtFullLengthAndLoadedBack) {
    QBATM saved = song();
    saved.songIndex = 0;
    saved.songEntry = 1;
    ASSERT_TRUE(saved.loadTrack(kCutoffOfPart3, steps(0.25f, 300)));  // beyond the first 256 steps
    ASSERT_TRUE(saved.loadTrack(kPatternGain, steps(0.5f)));
    QBDSP::saveSongAutomation(saved);

    const Dictionary stored = entry(1);
    EXPECT_EQ(stored.at("S"), Value(1)) << "the entry's other keys stay";
    const Array* tracks = storedTracks(stored);
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->size(), 2u);
    EXPECT_EQ((*tracks)[0].find("P")->integer(), kCutoffOfPart3);
    EXPECT_EQ((*tracks)[0].find("D")->data()->size(), 1024u);

    QBATM loaded = song();
    QBDSP::loadSongAutomation(0, 1, loaded);
    EXPECT_EQ(loaded.songIndex, 0);
    EXPECT_EQ(loaded.songEntry, 1);
    EXPECT_EQ(loaded.usedTrackCount(), 2);
    auto cutoff = loaded.getAutomationForParam(kCutoffOfPart3);
    EXPECT_TRUE(std::equal(cutoff.begin(), cutoff.end(), steps(0.25f, 300).begin()));

    // Saved without tracks, the entry loses its "A".
    loaded.clear();
    QBDSP::saveSongAutomation(loaded);
    EXPECT_FALSE(storedTracks(entry(1)));
    // Automation that belongs to no song position is not saved.
    saved.songIndex = -1;
    QBDSP::saveSongAutomation(saved);
    EXPECT_FALSE(storedTracks(entry(1)));
}

TEST_F(SongAutomationTest, LoadingSkipsWhatItCannotUse) {
    const Data shortSteps = QBATM::stepsToBytes(std::vector<uint16_t>{QBATM::encodeStep(1.0f), QBATM::encodeStep(0.5f)});
    Dictionary position = entry(0);
    position["A"] = Array{
        Dictionary{{"P", kPatternGain}, {"D", shortSteps}},          // fills the steps it holds
        Dictionary{{"P", kCutoffOfPart3}, {"D", shortSteps}, {"Z", true}},  // skipped
        Dictionary{{"P", "1024"}, {"D", shortSteps}},                // no number
        Dictionary{{"P", 99999}, {"D", shortSteps}},                 // no parameter
        Dictionary{{"P", 1025}},                                     // no steps
        Value(7),
    };
    ASSERT_TRUE(Songs().replacePosition(0, 0, position));

    QBATM loaded = song();
    loaded.loadTrack(kCutoffOfPart3, steps(0.1f));  // replaced by the load
    QBDSP::loadSongAutomation(0, 0, loaded);
    EXPECT_EQ(loaded.usedTrackCount(), 1);
    auto gain = loaded.getAutomationForParam(kPatternGain);
    ASSERT_EQ(gain.size(), size_t(QBATM::kSongSteps));
    EXPECT_EQ(gain[1], QBATM::encodeStep(0.5f));
    EXPECT_TRUE(std::all_of(gain.begin() + 2, gain.end(), [](uint16_t s) { return s == 0; }));

    // A position that does not exist loads an empty automation that belongs to it.
    QBDSP::loadSongAutomation(0, 9, loaded);
    EXPECT_EQ(loaded.usedTrackCount(), 0);
    EXPECT_EQ(loaded.songEntry, 9);
}

TEST_F(SongAutomationTest, ASwitchWhileRecordingHandsTheSongAutomationOverOnce) {
    QBDSP& e = *engine;
    e.globals.SSongMode = 1;
    loadAndSwitch(e, 2048);
    ASSERT_TRUE(e.AutomatorSM[e.PS]->loadTrack(kCutoffOfPart3, steps(0.25f)));
    e.playMode = 5;

    e.loadDuduvaPattern(2049);
    e.switchPattern();
    EXPECT_TRUE(songAutomationSaving.load());
    EXPECT_EQ(e.AutomatorForSongSave->songEntry, 0);
    EXPECT_EQ(e.AutomatorForSongSave->usedTrackCount(), 1);

    // While the save waits, the next switch does not copy over it.
    e.loadDuduvaPattern(2048);
    e.switchPattern();
    EXPECT_EQ(e.AutomatorForSongSave->songEntry, 0);

    e.drainPanelRequests(nullptr);
    EXPECT_FALSE(songAutomationSaving.load());
    const Dictionary first = entry(0);
    const Array* tracks = storedTracks(first);
    ASSERT_TRUE(tracks);
    EXPECT_EQ(tracks->size(), 1u);
    EXPECT_FALSE(storedTracks(entry(1)));

    // A restart hands nothing over.
    e.loadDuduvaPattern(-102);
    e.switchPattern();
    EXPECT_FALSE(songAutomationSaving.load());
}

}  // namespace
}  // namespace tonvaro
