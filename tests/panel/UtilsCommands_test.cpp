/*
 * Runs Utils commands against a real engine, with a host whose callbacks log what a screen would
 * show. A command either acts at once or hands ask() a question and changes nothing until the test
 * calls openAnswer, where 0 confirms. runUtilsCommand returns true for a code it handles and false
 * for one left to the caller. Two host flags carry the rules that differ between builds, and the
 * tests run both settings of each where it matters.
 */
#include "panel/UtilsCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "panel/MenuNumbers.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

// A screen's side of the Utils commands: the questions asked and the
// messages shown are kept; an open question is answered by the test.
class UtilsCommandsTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the scratch root is in place
    // before the engine is created and outlasts it.
    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();
    std::vector<std::string> titles, messages;
    // Stays set after being called, so a test can give one question two answers in turn.
    std::function<void(int)> openAnswer;
    std::vector<std::pair<QBParam, float>> parameterSets;

    // The callbacks capture the fixture, so a host must not outlive it. The host itself is a
    // temporary in each test and is gone once runUtilsCommand returns, which means an answer given
    // later must not refer back to it.
    UtilsCommandHost host(bool undoInSongMode, bool partWhenAnswered) {
        UtilsCommandHost host;
        host.engine = [this]() -> QBDSP& { return *engine; };
        host.ask = [this](const CommandQuestion& question, std::function<void(int)> answer) {
            titles.push_back(question.title);
            openAnswer = std::move(answer);
        };
        host.showMessage = [this](const std::string& message) { messages.push_back(message); };
        host.setParameter = [this](QBParam address, float value) { parameterSets.emplace_back(address, value); };
        host.undoInSongMode = undoInSongMode;
        host.partWhenAnswered = partWhenAnswered;
        return host;
    }

    one_note& firstStep(int part) { return engine->partRecord(part).notes[0]; }

    // Velocity 25 differs from the part velocity of 90 used below, so a reset shows.
    void putNote(int part, int note) {
        one_note& step = firstStep(part);
        step.on = true;
        step.midinote[0] = int8_t(note);
        step.vel = 25;
    }
};

TEST_F(UtilsCommandsTest, ACommandIsOneUndoStep) {
    engine->curPart = 3;
    putNote(3, 60);
    ASSERT_TRUE(runUtilsCommand(kTransposePartUp, host(true, true)));
    EXPECT_EQ(firstStep(3).midinote[0], 61);
    EXPECT_EQ(messages.back(), "Transposed up");
    EXPECT_TRUE(engine->undoMan->undo());
    EXPECT_EQ(firstStep(3).midinote[0], 60);
}

// The history records no pattern edit in song mode; what the rule decides
// there is whether emptying the pattern still separates the song's steps
// before and after it (the plug-in's screen) or not (the app's), so that a
// song edit on either side merges into one step.
TEST_F(UtilsCommandsTest, SongModeSeparatesTheHistoryOnlyWhereTheBuildSaysSo) {
    for (const bool undoInSongMode : {true, false}) {
        SCOPED_TRACE(undoInSongMode ? "the plug-in's rule" : "the app's rule");
        engine->undoMan->clear();
        engine->globals.SSongMode = 1;
        engine->currentSong = 0;
        Songs().assign({plist::Dictionary{{"NAME", "A"}}});
        UndoMan& history = *engine->undoMan;
        // First edit, A to B. If emptying the pattern separates the history, the second edit, B to
        // C, is its own step and one undo gives B. If not, both edits share a step and the same
        // undo goes back to A.
        history.addUndoForCurrentSong();
        Songs().setSongValue(0, "NAME", "B");
        ASSERT_TRUE(runUtilsCommand(kEmptyCurrentPattern, host(undoInSongMode, true)));
        ASSERT_TRUE(openAnswer);
        openAnswer(0);
        history.addUndoForCurrentSong();
        Songs().setSongValue(0, "NAME", "C");
        ASSERT_TRUE(history.undo());
        const std::optional<plist::Dictionary> song = Songs().song(0);
        ASSERT_TRUE(song);
        EXPECT_EQ(song->at("NAME"), plist::Value(undoInSongMode ? "B" : "A"));
    }
    engine->globals.SSongMode = 0;
    // The song list is reached through Songs() and not through the fixture's engine, so it is
    // emptied by hand.
    Songs().assign({});
}

TEST_F(UtilsCommandsTest, AnAnswerEditsThePartTheBuildNames) {
    for (const bool partWhenAnswered : {true, false}) {
        SCOPED_TRACE(partWhenAnswered ? "the part current when answered" : "the part current when asked");
        // Both notes are put back in each pass, since the previous pass left one of them at
        // velocity 90.
        putNote(2, 60);
        putNote(5, 60);
        engine->partRecord(2).velocity = engine->partRecord(5).velocity = 90;
        engine->curPart = 2;
        ASSERT_TRUE(runUtilsCommand(kResetPartVelocities, host(true, partWhenAnswered)));
        EXPECT_EQ(titles.back(), "Reset Note Velocities?");
        engine->curPart = 5;  // the part changes while the question is open
        ASSERT_TRUE(openAnswer);
        openAnswer(0);
        // Asked on part 2 and answered on part 5: the first rule edits 5, the second edits 2.
        const int edited = partWhenAnswered ? 5 : 2, other = partWhenAnswered ? 2 : 5;
        EXPECT_EQ(firstStep(edited).vel, 90);
        EXPECT_EQ(firstStep(other).vel, 25);
        EXPECT_EQ(messages.back(), "Velocities reset");
    }
}

TEST_F(UtilsCommandsTest, OtherCodesAreLeftToTheScreen) {
    // Refusing a code must also leave no trace, so the checks after the loop expect neither a
    // question nor a message.
    for (const int64_t code : {int64_t(kPartLabelEntry), int64_t(kDeleteAllUserPatterns), int64_t(kMidiLearn),
                               int64_t(0x8012), int64_t(0x1C), int64_t(0x18009)}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(runUtilsCommand(code, host(true, true)));
    }
    EXPECT_TRUE(titles.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(UtilsCommandsTest, EmptyingThePatternSetsItsParametersThroughTheHost) {
    putNote(7, 60);
    ASSERT_TRUE(runUtilsCommand(kEmptyCurrentPattern, host(true, true)));
    ASSERT_TRUE(openAnswer);
    openAnswer(1);  // "Cancel"
    EXPECT_TRUE(firstStep(7).on);
    EXPECT_TRUE(parameterSets.empty());
    openAnswer(0);
    EXPECT_FALSE(firstStep(7).on);
    // Seven sets for each of the 16 parts, then three for the whole pattern: 115 in all, with the
    // order fixed by the indices below.
    ASSERT_EQ(parameterSets.size(), 16u * 7 + 3);
    // Index 7 * 7 + 2 = 51 is the third set of part index 7; its address is 7 * 64 + 27 = 475, as
    // parts lie 64 addresses apart.
    EXPECT_EQ(parameterSets[7 * 7 + 2], (std::pair<QBParam, float>{7 * 64 + 27, 0.0f}));  // part 8's mute
    EXPECT_EQ(parameterSets[16 * 7], (std::pair<QBParam, float>{1033, 1.0f}));
    EXPECT_EQ(parameterSets.back(), (std::pair<QBParam, float>{1045, 1.0f}));
    EXPECT_EQ(messages.back(), "All parts clear");
}

}  // namespace
}  // namespace tonvaro
