#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "panel/PatternOpening.h"
#include "tests/panel/HostedUnitFixture.h"

namespace tonvaro::test {
namespace {

class RecordingOpenPanel : public PatternOpenPanel {
public:
    void transportButton(int action) override { calls.push_back("transportButton " + std::to_string(action)); }
    void showPresetNameOfPattern(int32_t code) override { calls.push_back("showName " + std::to_string(code)); }
    std::vector<std::string> calls;
};

class PatternOpening : public HostedUnitTest {
protected:
    void SetUp() override {
        HostedUnitTest::SetUp();
        QBPatterns->importBank(1, plist::Array{plist::Dictionary{}, plist::Dictionary{}, plist::Dictionary{}});
        ASSERT_EQ(QBPatterns->patternCount(1), 3);
    }
    RecordingOpenPanel panel_;
};

TEST_F(PatternOpening, CodesToOpen) {
    const struct {
        int32_t sounding, code, opened;
        bool songMode;
    } cases[] = {
        {255, -101, 0, false},            // the user bank wraps
        {7, -101, 8, false},
        {4096 + 1, -101, 2, false},       // a factory pattern leads into the user bank
        {4096 + 4, -101, 5, false},       // A05: the code after it, modulo 256
        {-1000, -101, 0, false},
        {7, -101, -101, true},            // the song's next step is the engine's
        {0, 4096 + 5, 5, false},          // past bank A's three patterns
        {0, 5 * 4096 + 1, 1, false},      // a bank that holds nothing
        {0, 4096 + 2, 4096 + 2, false},
        {0, 17, 17, false},
        {0, 3 * 4096 + 0x801, 0x800, true},  // no such song: the first song's first position
        {0, 0x801, -999, true},              // past the song's one position
        {0, -1000, -1000, false},
        {0, -100, -100, false},
        {0, -3, -3, false},               // a scratch slot of the store
        {0, 300, -999, false},            // no bank holds an index this high
        {0, 4096 + 300, -999, false},
        {0, -50, -999, false},
        {0, 0x7FFFF7FF, -999, false},
    };
    // One song of one position (the song list is process-wide).
    Songs().assign(plist::Array{plist::Dictionary{{"LIST", plist::Array{plist::Dictionary{{"#", int64_t(0)}}}}}});
    for (const auto& c : cases) {
        engine().patternNumber = c.sounding;
        engine().globals.SSongMode = c.songMode ? 1 : 0;
        EXPECT_EQ(patternCodeToOpen(engine(), c.code), c.opened) << c.sounding << " " << c.code;
    }
    Songs().assign({});
}

TEST(PatternOpeningRules, PostedCodes) {
    for (int32_t code : {-102, -101, -100, 0, 255, 0x800, 4096 + 0x803}) EXPECT_TRUE(isPostedPatternCode(code)) << code;
    for (int32_t code : {-103, -99, -1, -1000, 256, 300, 4097}) EXPECT_FALSE(isPostedPatternCode(code)) << code;
}

TEST(PatternOpeningRules, PostedOpenLeavesBrowsingModes) {
    const struct {
        bool loopSet;
        int32_t mode;
        bool songMode, leaves;
    } cases[] = {
        {false, 3, false, true}, {false, 6, false, true}, {false, 6, true, false}, {false, 0, false, false},
        {false, 7, false, false}, {true, 3, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(postedOpenLeavesSelection(c.loopSet, c.mode, c.songMode), c.leaves) << c.mode << " " << c.loopSet;
}

TEST_F(PatternOpening, OpeningWhileStoppedQueuesThePatternAndStartsAFreshHistory) {
    engine().undoMan->setDirty();
    openPattern(engine(), 5, panel_);
    EXPECT_EQ(engine().goToPattern, 5);
    EXPECT_EQ(panel_.calls, std::vector<std::string>{"showName 5"});
    EXPECT_TRUE(engine().undoMan->isFresh());
    renderOnce();
    EXPECT_EQ(engine().patternNumber, 5);
}

TEST_F(PatternOpening, ACodeThatOpensNothingLeavesEverythingAsItWas) {
    engine().playMode = 3;
    engine().goToPattern = engine().patternNumber;
    const int32_t queued = engine().goToPattern;
    openPattern(engine(), 4096 + 700, panel_);
    EXPECT_TRUE(panel_.calls.empty());
    EXPECT_EQ(engine().goToPattern, queued);
    EXPECT_EQ(engine().playMode, 3);
}

TEST_F(PatternOpening, APausedTransportStopsAndARecordingEndsFirst) {
    engine().playMode = 7;
    openPattern(engine(), 6, panel_);
    EXPECT_EQ(panel_.calls,
              (std::vector<std::string>{"transportButton 0", "transportButton 2", "showName 6"}));
}

}  // namespace
}  // namespace tonvaro::test
