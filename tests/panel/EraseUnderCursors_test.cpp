/*
 * Checks that erasing under the cursors clears the step each held pad's part is playing, and that
 * one undo brings the steps back. The fixture supplies an engine that has rendered once; the tests
 * place steps and cursors directly in the part records, call the erase with an undo session and
 * close that session before they undo.
 */
#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "panel/EraseUnderCursors.h"
#include "tests/panel/HostedUnitFixture.h"

namespace tonvaro::test {
namespace {

class EraseUnderCursors : public HostedUnitTest {
protected:
    // A step that sounds, with a stroke the erase keeps.
    void setStep(int part, int step) {
        one_note& n = engine().partRecord(part).notes[size_t(step)];
        n.on = true;
        n.midinote[0] = 60;
        n.vel = 100;
        n.len = 2;
        n.stroke = 3;
    }
    void placeCursor(int part, double cursor, uint64_t page) {
        engine().partRecord(part).cursor = cursor;
        engine().partRecord(part).cursor_page = page;
    }
    const one_note& step(int part, int index) { return engine().partRecord(part).notes[size_t(index)]; }
};

TEST_F(EraseUnderCursors, HeldPadsClearTheirPartsStepsUnderTheCursorsAsOneUndoStep) {
    setStep(2, 16 + 5);
    placeCursor(2, 5.2, 1);
    setStep(5, 0);
    // A step index is the page times 16 plus the cursor rounded to the nearest step: 5.2 on page 1
    // is step 21. Here 15.6 rounds to 16, one past the end of the last bar, so step 0 is the one
    // erased.
    placeCursor(5, 15.6, engine().patternParams.patternLength - 1);  // the last bar wraps to bar 0
    setStep(7, 3);
    placeCursor(7, 3, 0);  // its pad is not held
    std::array<bool, 16> held{};
    held[2] = held[5] = true;
    // Zero means no session yet; the erase writes the one it opened back here.
    uint32_t session = 0;
    engine().undoMan->separate();
    eraseUnderCursors(engine(), held, session);
    EXPECT_NE(session, 0u);
    for (const auto& [part, index] : {std::pair{2, 21}, std::pair{5, 0}}) {
        EXPECT_FALSE(step(part, index).on) << part;
        EXPECT_EQ(step(part, index).midinote[0], -1) << part;
        EXPECT_EQ(step(part, index).vel, 0) << part;
        EXPECT_EQ(step(part, index).stroke, 3) << "the stroke stays";
        EXPECT_FALSE(step(part, index).busy) << "the render thread may play the step again";
    }
    EXPECT_TRUE(step(7, 3).on);

    // The session has to end first. A single undo then restores the steps of both parts.
    engine().undoMan->endSession(session);
    ASSERT_TRUE(engine().undoMan->undo());
    EXPECT_TRUE(step(2, 21).on);
    EXPECT_TRUE(step(5, 0).on);
}

TEST_F(EraseUnderCursors, AStepThatIsOffIsLeftAloneAndRecordsNothing) {
    // Step 8 was never switched on, so the held pad finds nothing to erase.
    placeCursor(4, 8, 0);
    std::array<bool, 16> held{};
    held[4] = true;
    uint32_t session = 0;
    eraseUnderCursors(engine(), held, session);
    engine().undoMan->endSession(session);
    EXPECT_FALSE(engine().undoMan->undo()) << "nothing to undo";
}

}  // namespace
}  // namespace tonvaro::test
