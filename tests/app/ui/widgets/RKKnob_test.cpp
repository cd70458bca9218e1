/*
 * Checks a rotary knob as a control of engine parameters, as a slice editor and as a drawn object.
 * A drag or tap sequence enters through the touch methods, changes the knob's normalised value
 * and, when an engine is present, goes on to the current part's parameter by way of the message
 * queue. Successive taps are told apart by the clock, so tests advance it between gestures that
 * must not be counted together. Tests of drawing and movement run without an engine; those that
 * need parameters, undo or recording use the second fixture.
 */
#include "app/ui/widgets/RKKnob.h"

#include <gtest/gtest.h>

#include "engine/store/UndoMan.h"
#include "tests/app/ui/widgets/AppWidgetFixture.h"

namespace tonvaro {
namespace {

using test::AppWidgetTest;
using test::touchAt;

// These codes are relative to a part. A knob with code 12 acts on whichever part is current, so on
// part 3 it reaches 3 * 64 + 12 = 204.
constexpr int32_t kCutoff = 12;
constexpr int32_t kPitch = 4;

class KnobTest : public AppWidgetTest {
protected:
    // Without an engine the knob has to work from its own value and the panel alone.
    explicit KnobTest(bool withEngine = false) : AppWidgetTest(withEngine) {}
    std::shared_ptr<RKKnob> make(int32_t parameter, float min = 0, float max = 1) {
        auto knob = std::make_shared<RKKnob>(clock);
        knob->min = min;
        knob->max = max;
        knob->parameter = parameter;
        knob->setMainlayer(panel);
        return knob;
    }
    // A slow, even drag upward by `points`, one point per move event.
    void dragUp(RKKnob& knob, double points, double step = 1) {
        // The clock is not moved during the drag, so what differs between a slow and a fast one is
        // the distance covered per move event.
        const uint64_t f = finger();
        ASSERT_TRUE(knob.touchBegan(touchAt(f, {0, 0})));
        // The small margin keeps the last move from being lost when repeated adding of the step
        // lands just above the target.
        for (double y = step; y <= points + 1e-9; y += step) knob.touchMoved(touchAt(f, {0, y}));
        knob.touchEnded(touchAt(f, {0, points}));
    }
    // Held for 0.05 seconds and followed by a gap of 0.05, so that calls in a row count as one
    // series of taps.
    void tap(RKKnob& knob) {
        const uint64_t f = finger();
        ASSERT_TRUE(knob.touchBegan(touchAt(f, {0, 0})));
        clock->advance(0.05);
        knob.touchEnded(touchAt(f, {0, 0}));
        clock->advance(0.05);
    }
};

class KnobEngineTest : public KnobTest {
protected:
    KnobEngineTest() : KnobTest(true) {}
};

TEST_F(KnobEngineTest, DragOnPartThreeGoesThroughTheQueueAsOneUndoStepAndThreeTapsResetRestoreAndLearn) {
    engine->curPart = 3;
    const QBParam address = partParamAddress(3, kCutoff);
    engine->safeSetParameter(address, 0.3f);
    // Draining the queue and clearing the history make 0.3 the starting point, so the later undo
    // can only concern the drag.
    engine->dequeueMessages();
    engine->undoMan->clear();
    auto knob = make(kCutoff);
    knob->setPlainValue(0.3f);
    const float partZero = engine->getParameter(partParamAddress(0, kCutoff));

    dragUp(*knob, 40);
    // The new value can be read at once, but the part's record still holds 0.3 until the queue is
    // drained, as the render thread would do.
    const float dragged = engine->getParameter(address);
    EXPECT_GT(dragged, 0.3f);
    EXPECT_FLOAT_EQ(engine->partRecord(3).filterCutoff, 0.3f) << "applied before the render thread took it";
    engine->dequeueMessages();
    EXPECT_FLOAT_EQ(engine->partRecord(3).filterCutoff, dragged);
    EXPECT_FLOAT_EQ(engine->getParameter(partParamAddress(0, kCutoff)), partZero) << "part 0 untouched";
    EXPECT_TRUE(panel->called("showParameter " + std::to_string(address)));
    EXPECT_TRUE(engine->undoMan->undo());
    EXPECT_FALSE(engine->undoMan->undo()) << "one undo step for the whole drag";
    engine->dequeueMessages();
    EXPECT_FLOAT_EQ(engine->getParameter(address), 0.3f);

    // A full second keeps the touch of the drag from being counted as the first tap.
    clock->advance(1);
    tap(*knob);
    tap(*knob);
    EXPECT_FLOAT_EQ(engine->getParameter(address), 1.0f) << "second tap: the default";
    EXPECT_FLOAT_EQ(knob->plainValue(), 1.0f);
    EXPECT_EQ(panel->learnTarget, nullptr);
    tap(*knob);
    EXPECT_FLOAT_EQ(engine->getParameter(address), 0.3f) << "third tap: restored";
    EXPECT_EQ(panel->learnTarget, knob);
    EXPECT_TRUE(knob->blink());
    // Learning is armed with the part-relative code 12, not with the address 204, because the knob
    // has no learn code of its own.
    EXPECT_EQ(engine->midiLearnParameter, kCutoff);
    tap(*knob);
    EXPECT_FLOAT_EQ(engine->getParameter(address), 0.3f) << "a fourth tap starts a new count";
}

TEST_F(KnobEngineTest, ARecordedGestureEndsTheRecordingPassUnlessAPadPlays) {
    // With no pad held, lifting the finger also sends transport action 2. A held pad keeps the
    // transport going, though the automation pass ends in both cases.
    for (bool padHeld : {false, true}) {
        engine->curPart = 0;
        engine->playMode = 5;
        auto knob = make(kCutoff);
        knob->canRecord = true;
        panel->mode = 1;
        panel->pads[0]->setPressed(padHeld);
        panel->calls.clear();
        const uint64_t f = finger();
        ASSERT_TRUE(knob->touchBegan(touchAt(f, {0, 0})));
        EXPECT_TRUE(knob->recording);
        EXPECT_EQ(engine->recordingAutomation, 1);
        EXPECT_EQ(panel->rec->blinkMode(), 1);
        knob->touchEnded(touchAt(f, {0, 0}));
        EXPECT_EQ(engine->recordingAutomation, 0);
        EXPECT_EQ(panel->rec->blinkMode(), 0);
        EXPECT_EQ(panel->called("transportButton 2"), !padHeld) << "pad held " << padHeld;
        clock->advance(1);
    }
}

TEST_F(KnobEngineTest, InTheSliceEditorTheEndKnobMovesOnlyTheCurrentSliceEnd) {
    engine->curPart = 2;
    panel->sliceEditorOpen = true;
    panel->slice = 5;
    // This refers to the slice inside the engine's part record, so edits by the knob show up here
    // without any queue.
    one_slice& slice = engine->partRecord(2).slices[5];
    slice = one_slice{0.3f, 0.6f, 2, 1};
    auto knob = make(3);  // the slice end
    knob->setNormValue(0.6f);
    dragUp(*knob, 30);
    // Despite its name, len holds the slice's end position: dragging the end knob raises it and a
    // reset puts it at 1.
    EXPECT_GT(slice.len, 0.6f);
    EXPECT_FLOAT_EQ(slice.start, 0.3f);
    EXPECT_EQ(slice.modified, 1u);
    // Parameter 3 was written for neither part, so the two still agree.
    EXPECT_FLOAT_EQ(engine->getParameter(partParamAddress(2, 3)), engine->getParameter(partParamAddress(0, 3)))
        << "no parameter was sent";
    clock->advance(1);
    tap(*knob);
    tap(*knob);
    // A double tap resets the whole slice and not just its end. The start returns to an even grid
    // of sixteenths, 5 / 16 = 0.3125 for slice 5.
    EXPECT_FLOAT_EQ(slice.start, 5.0f / 16);
    EXPECT_FLOAT_EQ(slice.len, 1);
    EXPECT_FLOAT_EQ(slice.pitch, 0);
    EXPECT_EQ(slice.modified, 0u);
    EXPECT_FLOAT_EQ(knob->normValue(), 1) << "the end knob shows the reset end";
    EXPECT_TRUE(panel->called("showCurrentSlice"));
}

TEST_F(KnobTest, RingAndPointerFollowThePosition) {
    struct Case {
        float min, value;
        double ringRotation, percentage, xScaleSign, pointer;
    };
    // The pointer turns 300 degrees over the range, so 0.25 gives (0.25 - 0.5) * 300 = -75. A
    // negative minimum draws the ring from the top and mirrors it for values left of centre;
    // otherwise it starts at -150. The percentage is the swept angle out of 360.
    const Case cases[] = {
        {-1, 0.25f, 0, 75.0 * 100 / 360, -1, -75},  // pan: from the top, mirrored, 75 degrees
        {-1, 0.5f, 0, 0, 1, 0},
        {-1, 0.75f, 0, 75.0 * 100 / 360, 1, 75},
        {0, 1, -150, 300.0 * 100 / 360, 1, 150},   // from the lower-left stop, 300 degrees
        {0, 0, -150, 0, 1, -150},
    };
    for (const Case& c : cases) {
        auto knob = make(0, c.min, 1);
        knob->setNormValue(c.value);
        SCOPED_TRACE(testing::Message() << c.min << " at " << c.value);
        EXPECT_NEAR(knob->progress().rotation(), c.ringRotation, 1e-9);
        EXPECT_NEAR(knob->progress().percentage(), c.percentage, 1e-4);
        EXPECT_EQ(knob->progress().xScale() < 0 ? -1 : 1, c.xScaleSign);
        EXPECT_NEAR(knob->arrow().rotation(), c.pointer, 1e-4);
    }
}

TEST_F(KnobTest, FastDragsAccelerateAndShiftGivesFinePitch) {
    auto slow = make(0), fast = make(0);
    slow->setNormValue(0);
    fast->setNormValue(0);
    // Both drags cover 100 points, one in 200 moves and the other in 10. The slow one must reach
    // less than 60 percent of the fast one's value.
    dragUp(*slow, 100, 0.5);
    dragUp(*fast, 100, 10);
    EXPECT_LT(slow->normValue(), fast->normValue() * 0.6f);

    auto pitch = make(kPitch, -24, 24);
    // Half of the range -24 to 24 is pitch 0. With shift held the drag must be able to stop
    // between whole semitones.
    pitch->setNormValue(0.5f);
    panel->shift = true;
    const uint64_t f = finger();
    ASSERT_TRUE(pitch->touchBegan(touchAt(f, {0, 0})));
    for (int y = 2; y <= 40; y += 2) pitch->touchMoved(touchAt(f, {0, double(y)}));
    EXPECT_NE(pitch->plainValue(), std::round(pitch->plainValue()));
    pitch->releaseTouch();
}

TEST_F(KnobTest, EndlessKnobReportsWholeStepsUnclamped) {
    auto knob = make(0);
    knob->setNormValue(0.5f);
    knob->setEndless(true);
    int reported = 0;
    knob->handler = [&](int32_t steps) { reported += steps; };
    const uint64_t f = finger();
    ASSERT_TRUE(knob->touchBegan(touchAt(f, {0, 0})));
    for (int y = 10; y <= 400; y += 10) knob->touchMoved(touchAt(f, {0, double(y)}));
    knob->releaseTouch();
    EXPECT_GT(knob->normValue(), 1.0f);
    // The handler receives differences, so their sum equals the final count minus the starting
    // one: 0.5 * 5 = 2.5, rounded to 3.
    EXPECT_EQ(reported, knob->curEndlessValue - 3) << "started at 0.5 × 5, rounded";

    reported = 0;
    clock->advance(1);
    knob->midiInputEndless(4);  // the first value counts from 0
    clock->advance(1.0 / 200);
    // Only 5 ms have passed, so 6 is stored without a report. The next value is compared with it:
    // 7 - 6 = 1, which makes 4 + 1 in total.
    knob->midiInputEndless(6);  // too soon: only remembered
    clock->advance(1.0 / 100);
    knob->midiInputEndless(7);
    EXPECT_EQ(reported, 4 + 1);
}

TEST_F(KnobTest, ScaleMarksSitOnTheArc) {
    auto knob = make(0);
    auto mark = app::makeNode();
    knob->addNode(mark, 0.5f);
    EXPECT_NEAR(mark->position().x, 0, 1e-9);
    // The middle of the arc is straight above the centre, at 24 * 0.8 - 0.5 = 18.7 points.
    EXPECT_NEAR(mark->position().y, 24 * 0.8 - 0.5, 1e-5);
    EXPECT_NEAR(mark->anchorPoint().y, 0, 1e-9);
}

}  // namespace
}  // namespace tonvaro
