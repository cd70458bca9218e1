#include <gtest/gtest.h>

#include <string>

#include "engine/store/UndoMan.h"
#include "panel/PadModes.h"
#include "panel/PadPress.h"
#include "tests/app/ui/panel/PagesOnAppFixture.h"
#include "tests/panel/RecordingPadPanel.h"

// UNDO and SHIFT+UNDO on the app's panel: a gesture's step toggles are taken
// back and brought again together.
namespace tonvaro::test {
namespace {

constexpr int32_t kShift = 0x800A, kUndo = 0x8018;

class PanelPagesUndo : public PagesOnAppTest {
protected:
    bool stepOn(int step) { return engine().partRecord(engine().curPart).notes[step].on; }
    void tapUndo() { tap(*buttonWithCode(kUndo)); }
};

TEST_F(PanelPagesUndo, TwoFingersInSeqModeToggleTwoStepsThatOneUndoTakesBack) {
    engine().undoMan->clear();
    const bool step0 = stepOn(0), step4 = stepOn(4);
    RecordingPadPanel fingers;  // two fingers on the pads in SEQ mode
    PadPress pads(engine(), fingers);
    pads.restorePadMode(padmode::kSeq);
    fingers.touches = 1;
    pads.tapPadBegin(0, 0.5, 0.5);
    fingers.touches = 2;
    pads.tapPadBegin(4, 0.5, 0.5);
    pads.tapPadEnd(0);
    pads.tapPadEnd(4);
    pads.endSeqUndoSession();  // the last finger is up
    ASSERT_NE(stepOn(0), step0);
    ASSERT_NE(stepOn(4), step4);

    tapUndo();
    EXPECT_EQ(stepOn(0), step0);
    EXPECT_EQ(stepOn(4), step4);

    // SHIFT held: UNDO redoes, both steps again.
    const sg::Point shift = buttonWithCode(kShift)->convertToScene({0, 0});
    fingerDown(1, shift);
    tapUndo();
    fingerUp(1, shift);
    EXPECT_NE(stepOn(0), step0);
    EXPECT_NE(stepOn(4), step4);
    fingerDown(1, shift);
    tapUndo();
    fingerUp(1, shift);
    EXPECT_EQ(message(), "Nothing to Redo");
}

}  // namespace
}  // namespace tonvaro::test
