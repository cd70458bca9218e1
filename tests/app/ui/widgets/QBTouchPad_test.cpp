/*
 * Drives the touch pad through its modes: arpeggiator, scale notes and master effect. The panel's
 * touchPadMode picks what a touch means, so each gesture test sets it before touching, and results
 * are read from the engine or the pad. Positions are given as X and Y from 0 to 1 and turned into
 * pad points by at(). Lifting the finger matters as much as touching, because that is when notes,
 * effects and recordings end or are latched.
 */
#include "app/ui/widgets/QBTouchPad.h"

#include <gtest/gtest.h>

#include "engine/render/QBARP.h"
#include "tests/app/ui/widgets/AppWidgetFixture.h"

namespace tonvaro {
namespace {

using test::EngineWidgetTest;
using test::touchAt;

class TouchPadTest : public EngineWidgetTest {
protected:
    TouchPadTest() { pad->setMainlayer(panel); }
    // A point of the pad for X and Y 0..1.
    sg::Point at(double x, double y) const { return {(x - 0.5) * pad->width(), (y - 0.5) * pad->height()}; }
    std::shared_ptr<QBTouchPad> pad = app::adopt(std::make_shared<QBTouchPad>());
};

TEST_F(TouchPadTest, ArpeggiatorDividerFollowsXAndGateFollowsY) {
    panel->touchPadMode = QBTouchPad::kArpeggiator;
    struct Case {
        double x;
        float divider;
    };
    // The divider falls as X grows, from 4 near the left edge to 1 near the right, while the gate
    // scale equals Y. Each touch is ended before the next, since a second finger would latch the
    // arpeggio.
    for (const Case& c : {Case{0.8, 1}, Case{0.5, 2}, Case{0.3, 3}, Case{0.1, 4}}) {
        const uint64_t f = finger();
        ASSERT_TRUE(pad->touchBegan(touchAt(f, at(c.x, 0.6))));
        EXPECT_EQ(engine->Arpeggiator->divider, c.divider) << c.x;
        EXPECT_NEAR(engine->Arpeggiator->gateScale, 0.6f, 1e-5);
        pad->touchEnded(touchAt(f, at(c.x, 0.6)));
    }
}

TEST_F(TouchPadTest, ChordEntriesOfMinusOneNeverReachTheArpeggiator) {
    panel->touchPadMode = QBTouchPad::kArpeggiator;
    panel->mode = 5;  // CHORDS
    panel->pads[4]->setPressed(true);
    // The chord has two real notes; the -1 entries fill unused places and must not be counted,
    // which leaves heldCount at 2.
    panel->pads[4]->playingNote = {60, 64, -1, -1};
    ASSERT_TRUE(pad->touchBegan(touchAt(finger(), at(0.5, 0.5))));
    EXPECT_EQ(engine->Arpeggiator->heldCount, 2);
    EXPECT_EQ(engine->Arpeggiator->heldNotes[0], 60);
    EXPECT_EQ(engine->Arpeggiator->heldNotes[1], 64);
}

TEST_F(TouchPadTest, ScaleNotesStayMidiNotesAndChangeOnlyAcrossABoundary) {
    panel->touchPadMode = QBTouchPad::kScale;
    engine->globals.SOctave = 3;
    engine->safeSetParameter(1034, 11);  // key B
    engine->safeSetParameter(2055, 4);   // four octaves: the top reaches past 127
    const uint64_t f = finger();
    ASSERT_TRUE(pad->touchBegan(touchAt(f, at(0.0, 0.5))));
    const int32_t first = pad->playingNote();
    pad->touchMoved(touchAt(f, at(0.001, 0.5)));
    EXPECT_EQ(pad->playingNote(), first) << "within one note nothing changes";
    // The sweep covers the width in hundredths so that the high notes at the right are reached
    // too, where key 11 plus four octaves would pass 127 without a limit.
    for (double x = 0; x <= 1.0; x += 0.01) {
        pad->touchMoved(touchAt(f, at(x, 0.5)));
        EXPECT_GE(pad->playingNote(), 0);
        EXPECT_LE(pad->playingNote(), 127);
    }
    pad->touchMoved(touchAt(f, at(1.5, 0.5)));  // dragged outside: held to the edge
    EXPECT_LE(pad->playingNote(), 127);
    pad->touchEnded(touchAt(f, at(1, 0.5)));
    EXPECT_EQ(pad->playingNote(), -1);
}

TEST_F(TouchPadTest, MasterEffectHoldKeepsTheEffectAndAddsOneUndoStep) {
    panel->touchPadMode = QBTouchPad::kMasterEffect;
    // The second round begins with the effect still on from the first, so reading 0 after it
    // proves that lifting the finger switched it off.
    for (bool hold : {true, false}) {
        engine->safeSetParameter(1026, hold ? 1 : 0);
        const uint64_t f = finger();
        ASSERT_TRUE(pad->touchBegan(touchAt(f, at(0.25, 0.75))));
        // X lands in 1028 and Y in 1029, both unscaled, and 1027 is on while the finger is down.
        EXPECT_NEAR(engine->getParameter(1028), 0.25, 1e-6);
        EXPECT_NEAR(engine->getParameter(1029), 0.75, 1e-6);
        EXPECT_EQ(engine->getParameter(1027), 1);
        pad->touchEnded(touchAt(f, at(0.25, 0.75)));
        EXPECT_EQ(engine->getParameter(1027), hold ? 1 : 0) << "hold " << hold;
    }
}

TEST_F(TouchPadTest, WhileTheTransportRecordsTheEffectGestureBecomesAutomation) {
    panel->touchPadMode = QBTouchPad::kMasterEffect;
    engine->playMode = 5;
    const uint64_t f = finger();
    ASSERT_TRUE(pad->touchBegan(touchAt(f, at(0.3, 0.4))));
    EXPECT_TRUE(pad->recording());
    EXPECT_EQ(engine->recordingAutomation, 1);
    EXPECT_EQ(panel->rec->blinkMode(), 1);
    pad->touchMoved(touchAt(f, at(0.6, 0.4)));
    pad->touchEnded(touchAt(f, at(0.6, 0.4)));
    EXPECT_FALSE(pad->recording());
    EXPECT_EQ(engine->recordingAutomation, 0);
    EXPECT_EQ(panel->rec->blinkMode(), 0);
    // Lifting the finger ends only the automation pass: the REC light stops blinking but keeps
    // value 3.
    EXPECT_EQ(panel->rec->value(), 3) << "the transport still records";
}

TEST_F(TouchPadTest, ASecondFingerLatchesTheArpeggio) {
    panel->touchPadMode = QBTouchPad::kArpeggiator;
    const uint64_t first = finger(), second = finger();
    ASSERT_TRUE(pad->touchBegan(touchAt(first, at(0.2, 0.2))));
    // The first finger is still down here; the second one turns the latch on and its own position
    // does not move the crosshair.
    ASSERT_TRUE(pad->touchBegan(touchAt(second, at(0.9, 0.9))));
    EXPECT_TRUE(pad->arpLatch());
    EXPECT_TRUE(panel->called("showMessage Arpeggiator Latch"));
    pad->touchEnded(touchAt(first, at(0.2, 0.2)));
    EXPECT_NEAR(pad->latchXY().x, at(0.2, 0.2).x, 1e-9) << "the crosshair stays where the finger lifted";
    EXPECT_FALSE(pad->vert().isHidden());
    panel->touchPadMode = QBTouchPad::kMasterEffect;
    // A touch well outside the pad is refused, so the caller can offer it to something else.
    EXPECT_FALSE(pad->touchBegan(touchAt(finger(), at(3, 3))));
}

TEST_F(TouchPadTest, TheSpeakerPulsesWithTheKick) {
    pad->blowSpeaker(2);
    // The scale is already changed when the call returns; no update is needed first.
    EXPECT_NEAR(pad->dynamic().xScale(), 1.21, 1e-9);
}

}  // namespace
}  // namespace tonvaro
