#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "panel/PartClearing.h"
#include "tests/panel/HostedUnitFixture.h"

namespace tonvaro::test {
namespace {

class PartClearing : public HostedUnitTest {
protected:
    void fillPart(int part) {
        for (one_note& n : engine().partRecord(part).notes) {
            n.midinote[0] = 60;
            n.vel = 100;
            n.on = true;
            n.len = 2;
            n.stroke = 3;
            n.cond = 1;
            n.slice = 2;
        }
    }
};

TEST_F(PartClearing, OneBarOrAllBarsOfOnePartOnly) {
    struct Case {
        int bar, firstCleared, lastCleared;
    };
    for (const Case c : {Case{2, 32, 47}, Case{8, 0, 127}, Case{12, 0, 127}}) {
        fillPart(3);
        fillPart(4);
        clearPartNotes(engine(), 3, c.bar);
        for (int step = 0; step < 128; ++step) {
            const one_note& n = engine().partRecord(3).notes[step];
            const bool cleared = step >= c.firstCleared && step <= c.lastCleared;
            EXPECT_EQ(n.on, !cleared) << c.bar << " " << step;
            EXPECT_EQ(n.midinote[0], cleared ? -1 : 60) << step;
            EXPECT_EQ(n.vel, cleared ? 0 : 100) << step;
            EXPECT_EQ(n.slice, cleared ? 0 : 2) << step;
            EXPECT_EQ(n.stroke, 3) << "the roll setting stays";
            EXPECT_FALSE(n.busy);
        }
        EXPECT_TRUE(engine().partRecord(4).notes[40].on) << "other parts stay";
    }
}

TEST_F(PartClearing, UndoAndRedoSayWhenThereIsNothingToDo) {
    UndoMan& undo = *engine().undoMan;
    undo.clear();
    EXPECT_EQ(undoOrRedo(undo, -1), "Nothing to Undo");
    EXPECT_EQ(undoOrRedo(undo, 1), "Nothing to Redo");

    undo.separate();
    undo.addUndoForPart(3);
    EXPECT_EQ(undoOrRedo(undo, -1), std::nullopt);
    EXPECT_EQ(undoOrRedo(undo, 1), std::nullopt);

    undo.clear();
    undo.setDirty();
    EXPECT_EQ(undoOrRedo(undo, -1), "Undo not available") << "a history changed since it was cleared";
}

}  // namespace
}  // namespace tonvaro::test
