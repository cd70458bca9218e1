#include <gtest/gtest.h>

#include <string>

#include "app/ui/widgets/RKPad.h"
#include "engine/store/UndoMan.h"
#include "panel/PadModes.h"
#include "tests/app/ui/panel/PagesOnAppFixture.h"

// UNDO and SHIFT+UNDO on the app's panel: a gesture's step toggles are taken
// back and brought again together.
namespace tonvaro::test {
namespace {

constexpr int32_t kShift = 0x800A, kUndo = 0x8018;

class PanelPagesUndo : public PagesOnAppTest {
protected:
    bool stepOn(int step) { return engine().partRecord(engine().curPart).notes[step].on; }
    void tapUndo() { tap(*buttonWithCode(kUndo)); }
    sg::Point padCentre(int index) {
        const sg::Node& face = pages().pad(index)->face();
        const sg::Rect box = face.contentRect();
        return face.convertToScene({box.midX(), box.midY()});
    }
};

TEST_F(PanelPagesUndo, TwoFingersInSeqModeToggleTwoStepsThatOneUndoTakesBack) {
    engine().undoMan->clear();
    const bool step0 = stepOn(0), step4 = stepOn(4);
    pages().setPadMode(padmode::kSeq);
    // Two fingers on the pads, lifted one after the other.
    fingerDown(21, padCentre(0));
    fingerDown(22, padCentre(4));
    fingerUp(21, padCentre(0));
    fingerUp(22, padCentre(4));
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
