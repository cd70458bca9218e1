/*
 * Checks a button's bound parameter, blinking, MIDI learn, caption and swipe reports. Presses
 * write to the engine through its queue, and blinking is worked out from the panel's frame count,
 * which the tests set directly. The panel also holds the control armed for learning, so a touch
 * can change the target there without running the button's own press handler.
 */
#include "app/ui/widgets/RKButton.h"

#include <gtest/gtest.h>

#include "engine/store/UndoMan.h"
#include "tests/app/ui/widgets/AppWidgetFixture.h"

namespace tonvaro {
namespace {

using test::EngineWidgetTest;
using test::touchAt;

class ButtonTest : public EngineWidgetTest {
protected:
    std::shared_ptr<RKButton> make(int32_t parameter) {
        auto b = std::make_shared<RKButton>(clock);
        b->parameter = parameter;
        b->parameterLocked = true;
        b->setMainlayer(panel);
        return b;
    }
};

TEST_F(ButtonTest, BoundButtonsToggleWithTheirUndoRules) {
    struct Case {
        QBParam code;
        bool undoStep;
    };
    // The middle code is 2 * 64 + 27 = 155, where 27 is the per-part code used by the strips'
    // mute; it toggles without leaving an undo step. The other two leave one.
    for (const Case& c : {Case{1026, true}, Case{64 * 2 + 27, false}, Case{64 * 2 + 40, true}}) {
        // With the history emptied first, undo() succeeds only if this press added a step.
        engine->undoMan->clear();
        auto b = make(int32_t(c.code));
        b->performTouch();
        b->releaseTouch();
        EXPECT_EQ(b->value(), 1);
        EXPECT_EQ(engine->getParameter(c.code), 1) << c.code;
        EXPECT_EQ(engine->undoMan->undo(), c.undoStep) << c.code;
        engine->dequeueMessages();
    }
}

TEST_F(ButtonTest, BlinkPhasesFollowTheFrameCounterAtEitherRate) {
    auto b = make(0);
    b->setBlinkMask(3);
    b->setBlinkMode(1);
    // 48 is 32 + 16, so it falls in the lit phase of both blink modes at the normal rate.
    EXPECT_EQ(panel->frames, 48) << "a new mode starts lit";
    struct Case {
        int shift, mode, frames, value;
    };
    // The expected values follow one bit of the count: 16 for mode 1, 32 for mode 2, doubled when
    // the shift is 1. A lit phase shows the blink mask, 3.
    const Case cases[] = {
        {0, 1, 16, 3}, {0, 1, 32, 0}, {0, 1, 48, 3}, {0, 2, 32, 3}, {0, 2, 64, 0},
        {1, 1, 32, 3}, {1, 1, 64, 0}, {1, 1, 16, 0},  // at 120 frames per second the count runs twice as fast
    };
    for (const Case& c : cases) {
        panel->shift120 = c.shift;
        // The mode must be set before the count, because a change of mode overwrites the panel's
        // frame count.
        b->setBlinkMode(c.mode);
        panel->frames = c.frames;
        b->update();
        EXPECT_EQ(b->value(), c.value) << "shift " << c.shift << " mode " << c.mode << " count " << c.frames;
    }
    panel->frames = 5;
    b->setBlinkMode(1);
    EXPECT_EQ(panel->frames, 5) << "the same mode keeps the phase";
}

TEST_F(ButtonTest, ArmedLearnTakesALearnCodeButtonWithoutPressingIt) {
    auto other = make(0);
    other->midiLearnCode = 0x8001;
    panel->setMidiLearnControl(other);
    auto b = make(0);
    b->midiLearnCode = 0x8005;
    int pressed = 0, released = 0;
    b->handler = [&](RKButton&) { ++pressed; };
    b->upHandler = [&](RKButton&) { ++released; };
    const uint64_t f = finger();
    ASSERT_TRUE(b->touchBegan(touchAt(f, {0, 0})));
    EXPECT_EQ(panel->learnTarget, b);
    EXPECT_FALSE(panel->turnLearnOff);
    EXPECT_EQ(pressed, 0);
    b->touchEnded(touchAt(f, {0, 0}));
    // The release handler runs even though the press handler was skipped, so the two calls do not
    // always come in pairs.
    EXPECT_EQ(released, 1);
}

TEST_F(ButtonTest, CaptionsSqueezeAndSwipesReportBeyondSeventyPoints) {
    auto b = make(0);
    b->setText("A VERY LONG CAPTION");
    EXPECT_LT(b->label().xScale(), 1);
    // A long caption is squeezed to 60 percent of the face width; a short one goes back to full
    // scale.
    EXPECT_NEAR(b->label().contentSize().width * b->label().xScale(), b->face().contentSize().width * 0.6, 0.5);
    b->setText("OK");
    EXPECT_EQ(b->label().xScale(), 1);

    int swipes = 0;
    b->swipeHandler = [&](RKButton&) { ++swipes; };
    const uint64_t f = finger();
    ASSERT_TRUE(b->touchBegan(touchAt(f, {0, 0})));
    for (double y : {40.0, 71.0, 80.0}) b->touchMoved(touchAt(f, {5, y}));
    b->touchMoved(touchAt(f, {25, 80}));
    // Three of the four moves lie beyond 70 points, yet just two are reported. The handler can
    // thus run more than once in one touch.
    EXPECT_EQ(swipes, 2);
    b->touchEnded(touchAt(f, {0, 80}));
}

}  // namespace
}  // namespace tonvaro
