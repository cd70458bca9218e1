/*
 * Drives the loop button of a real engine through press and release at chosen bars, then reads the
 * loop bounds from the engine and the lamp value and messages from a recording panel. A press sets
 * LoopStart and a release sets LoopEnd, with 0 standing for no loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/LoopButton.h"
#include "tests/panel/RecordingTransportPanel.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

class LoopButton : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        e_ = &engineOf(makeUnit());
        e_->patternParams.patternLength = 4;
    }
    // Bars counted from 1.
    void playBar(int bar) { e_->master_page_counter = uint64_t(bar - 1); }
    QBDSP* e_ = nullptr;
    // The fixture is rebuilt for each test, so the recorded messages start empty.
    RecordingTransportPanel panel_;
};

TEST_F(LoopButton, HoldingAcrossBarsLoopsFromThePressedToTheReleasedBar) {
    playBar(2);
    loopButtonPressed(*e_, panel_);
    EXPECT_EQ(e_->LoopStart, 2);
    EXPECT_EQ(e_->LoopEnd, 0);
    EXPECT_EQ(panel_.tapValue, 1);
    playBar(4);
    loopButtonReleased(*e_, panel_);
    EXPECT_EQ(e_->LoopEnd, 4);
    EXPECT_EQ(panel_.messages, (std::vector<std::string>{"Loop Bar 2", "Loop Bar 2 to 4"}));

    // With a loop already set, the next press clears it instead of starting a new one at bar 4.
    loopButtonPressed(*e_, panel_);
    EXPECT_EQ(e_->LoopStart, 0);
    EXPECT_EQ(e_->LoopEnd, 0);
    EXPECT_EQ(panel_.tapValue, 0);
    EXPECT_EQ(panel_.messages.back(), "Loop OFF");
}

TEST_F(LoopButton, ATapWithinOneBarLoopsThatBarQuietly) {
    playBar(3);
    loopButtonPressed(*e_, panel_);
    loopButtonReleased(*e_, panel_);
    EXPECT_EQ(e_->LoopStart, 3);
    EXPECT_EQ(e_->LoopEnd, 3);
    EXPECT_EQ(panel_.messages, std::vector<std::string>{"Loop Bar 3"});
}

TEST_F(LoopButton, PastThePatternEndNothingLoops) {
    // The pattern has 4 bars, so bar 5 is the first one outside it.
    playBar(5);
    loopButtonPressed(*e_, panel_);
    EXPECT_EQ(e_->LoopStart, 0);
    EXPECT_TRUE(panel_.messages.empty());
}

TEST_F(LoopButton, InSongModeTheLoopCoversThePosition) {
    e_->globals.SSongMode = 1;
    playBar(2);
    loopButtonPressed(*e_, panel_);
    // Moving on to bar 3 before the release must not widen the loop: the press alone has fixed it
    // to bar 2.
    playBar(3);
    loopButtonReleased(*e_, panel_);
    EXPECT_EQ(e_->LoopStart, 2);
    EXPECT_EQ(e_->LoopEnd, 2);
    EXPECT_EQ(panel_.messages, std::vector<std::string>{"Pattern Loop ON"});
}

}  // namespace
}  // namespace tonvaro::test
