/*
 * Runs the panel against a unit on the test host and checks how touches and MIDI controllers
 * travel between them. A touch on a control reaches the engine directly or at the next render,
 * while controller events enter through the host and reach the panel's controls at the next
 * update. The order of renderOnce and update in each test therefore matters.
 */
#include <gtest/gtest.h>

#include "engine/store/UndoMan.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/TAVLabel.h"
#include "tests/plugin/ui/PanelOnUnitFixture.h"

namespace tonvaro::test {
namespace {

constexpr int32_t kCutoff = 12;
constexpr int32_t kPlayCode = 0x8001, kEnterCode = 0x8004, kShiftCode = 0x800A;
constexpr QBParam kLearnButtons = 2098;

// The panel built for its unit, driven as a musician drives it: touches on
// its own controls, MIDI controllers through the host's render events.
class SKMainLayerHeadless : public PanelOnUnitTest {
protected:
    std::string message() const { return panel->skScreen()->msgLabel().text(); }
};

TEST_F(SKMainLayerHeadless, ATouchOnPlayStartsTheSequencerAtTheNextRender) {
    auto play = buttonWithLearnCode(kPlayCode);
    ASSERT_TRUE(play);
    touch(*play);
    // Play is a request that the engine takes up while rendering; the button shows it after the
    // panel's next update.
    renderOnce();
    EXPECT_EQ(engine().playMode, 1);
    panel->update();
    EXPECT_EQ(play->value(), 2);
    EXPECT_EQ(play->blinkMode(), SKButton::kBlinkNone);
}

TEST_F(SKMainLayerHeadless, ADragOnPartZerosCutoffReachesTheHost) {
    auto cutoff = knobWithParameter(kCutoff);
    ASSERT_TRUE(cutoff);
    const float before = engine().getParameter(kCutoff);
    touch(*cutoff, {0, -40});
    // With nothing observed the loop below would pass without checking anything. The address
    // equals kCutoff itself because part 0 starts at address 0.
    ASSERT_FALSE(observed.empty());
    for (uint64_t address : observed) EXPECT_EQ(address, uint64_t(kCutoff));
    EXPECT_NE(engine().getParameter(kCutoff), before);
}

TEST_F(SKMainLayerHeadless, ALearnedControllerIsSavedByWrite) {
    auto cutoff = knobWithParameter(kCutoff);
    auto write = buttonWithText("WRITE");
    ASSERT_TRUE(cutoff && write);
    // The mapping is emptied first, so the entry checked at the end must come from this learn.
    engine().midimap[74] = 0;
    panel->setMidiLearnControl(cutoff);
    EXPECT_EQ(message(), "Midi Learn CC: N/A");

    sendController(74, 64);
    // The controller number reaches the screen with the panel's update, not with the event.
    panel->update();
    EXPECT_EQ(message(), "Midi Learn CC: 74");
    // While a control is being learned, WRITE saves the mapping and ends the learning.
    touch(*write);
    EXPECT_EQ(message(), "Midi Learn saved");
    EXPECT_FALSE(panel->midiLearnControl());
    EXPECT_EQ(engine().midimap[74], kCutoff);
    EXPECT_TRUE(unit().unitSettings().count("midiMapping"));
}

TEST_F(SKMainLayerHeadless, AControllerLearnedToPlayHoldsTheButtonLikeAFinger) {
    engine().midimap[30] = uint16_t(kPlayCode);
    sendController(30, 127);
    panel->update();  // the posted panel function
    renderOnce();
    EXPECT_EQ(engine().playMode, 1);
    EXPECT_TRUE(buttonWithLearnCode(kPlayCode)->touched());
    // Value 0 lifts the button again, but does not stop the sequencer.
    sendController(30, 0);
    panel->update();
    EXPECT_FALSE(buttonWithLearnCode(kPlayCode)->touched());
    EXPECT_EQ(engine().playMode, 1);
}

TEST_F(SKMainLayerHeadless, WithLearnButtonsOneControllerMessageIsAWholePress) {
    panel->safeSetParameter(kLearnButtons, 1);
    // The option has to reach the engine before the controller message is handled.
    renderOnce();
    engine().midimap[30] = uint16_t(kPlayCode);
    // In the held mode 0 would mean release. Here it still starts the sequencer, and the button is
    // already up after one update.
    sendController(30, 0);
    panel->update();
    EXPECT_FALSE(buttonWithLearnCode(kPlayCode)->touched());
    renderOnce();
    EXPECT_EQ(engine().playMode, 1);
}

TEST_F(SKMainLayerHeadless, AFingerSlidingOntoAnotherPadPlaysIt) {
    const uint64_t finger = press(*panel->pad(0));
    EXPECT_TRUE(panel->pad(0)->touched());
    // The finger keeps its id while it slides, so lifting it has to release pad 1 and not the pad
    // where it began.
    slideTo(finger, *panel->pad(1));
    EXPECT_FALSE(panel->pad(0)->touched());
    EXPECT_TRUE(panel->pad(1)->touched());
    lift(finger);
    EXPECT_FALSE(panel->pad(1)->touched());
}

TEST_F(SKMainLayerHeadless, TheLiveEraseSessionClosesOnlyWhenTheLastFingerLifts) {
    panel->setPadMode(7);
    const uint64_t first = press(*panel->pad(0));
    const uint64_t second = press(*panel->pad(1));
    panel->update();
    // The undo session id is 0 when none is open. Both fingers share one session, so their
    // erasures belong together.
    const uint32_t session = engine().undoMan->session;
    ASSERT_NE(session, 0u);
    lift(first);
    EXPECT_EQ(engine().undoMan->session, session);
    lift(second);
    EXPECT_EQ(engine().undoMan->session, 0u);
}

TEST_F(SKMainLayerHeadless, EnterWhileShiftIsHeldDoesNothing) {
    auto shift = buttonWithLearnCode(kShiftCode);
    auto enter = buttonWithLearnCode(kEnterCode);
    ASSERT_TRUE(shift && enter);
    // SHIFT stays down under its own finger while a second one touches ENTER.
    const uint64_t held = press(*shift);
    ASSERT_TRUE(panel->shiftHeld());
    touch(*enter);
    EXPECT_EQ(panel->selectionMode(), 0);
    lift(held);
    touch(*enter);
    EXPECT_EQ(panel->selectionMode(), 6);
}

TEST_F(SKMainLayerHeadless, WhileOfflineATouchOnlyTellsSo) {
    const double lastRender = engine().timeOfLastRender;
    // The clock is frozen one second after the last render, past the half second that counts as
    // offline.
    panel->setClock([lastRender] { return lastRender + 1; });
    panel->update();
    ASSERT_TRUE(panel->isOffline());
    touch(*buttonWithLearnCode(kPlayCode));
    // A render after the touch shows that no start was left waiting in the engine.
    renderOnce();
    EXPECT_EQ(engine().playMode, 0);
    EXPECT_EQ(message(), "Unit is offline!");
}

TEST_F(SKMainLayerHeadless, ExitDropsAQueuedPatternThenClosesTheEditor) {
    panel->openPattern(7);
    ASSERT_EQ(engine().goToPattern, 7);
    panel->setStepEditor(true);
    panel->exitButton();
    // The queue is empty when goToPattern equals the playing pattern. The first exit spends itself
    // on this and leaves the step editor open.
    EXPECT_EQ(engine().goToPattern, engine().patternNumber);
    EXPECT_TRUE(panel->stepEditor());
    panel->skScreen()->showEditor();
    panel->exitButton();
    EXPECT_FALSE(panel->stepEditor());
}

}  // namespace
}  // namespace tonvaro::test
