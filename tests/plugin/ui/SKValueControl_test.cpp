#include "plugin/ui/SKValueControl.h"

#include <gtest/gtest.h>

#include "engine/render/QBATM.h"
#include "engine/store/UndoMan.h"
#include "platform/sg/Actions.h"
#include "plugin/ui/SKFader.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/TAVSprite.h"
#include "tests/plugin/ui/ControlFixture.h"

namespace tonvaro {
namespace {

using test::ControlTest;
using test::EngineControlTest;
using test::Finger;

constexpr int32_t kCutoff = 12;  // "Filter Cutoff", 0..1, default 1
constexpr int32_t kLevel = 5;    // "Part Level", 0..1, default 0.8
constexpr int32_t kPan = 6;      // "Part Pan", -1..1, default 0

// Touches the control at `p` and drags it 30 points up in two moves.
void dragUp(SKValueControl& control, const Finger& f, sg::Point p) {
    ASSERT_TRUE(control.touchBegan(f.at(p)));
    ASSERT_TRUE(control.touchMoved(f.at({p.x, p.y + 1})));
    ASSERT_TRUE(control.touchMoved(f.at({p.x, p.y + 31})));
}

sg::Point handleOf(const SKFader& fader) { return fader.knob().position(); }

class ValueControlEngineTest : public EngineControlTest {
protected:
    void setValue(QBParam address, float value) {
        engine->safeSetParameter(address, value);
        waitForRenderCycle(*engine);
    }
    bool hasTrack(int part, int32_t code) const {
        return !engine->partRecord(part).automator->getAutomationForParam(code).empty();
    }
};

TEST_F(ValueControlEngineTest, PartParametersFollowTheCurrentPartUnlessLocked) {
    struct Case {
        int32_t parameter;
        bool locked;
        int part;
        QBParam expected;
    };
    const Case cases[] = {
        {kCutoff, false, 3, 204}, {kCutoff, false, 5, 332}, {kCutoff, true, 5, 12},
        {70, false, 5, 70},       {70, true, 2, 70},        {0, false, 3, 0},
    };
    for (const Case& c : cases) {
        auto knob = make<SKKnob>(c.parameter);
        knob->parameterLocked = c.locked;
        engine->curPart = c.part;
        EXPECT_EQ(knob->resolvedAddress(), c.expected) << c.parameter << " locked " << c.locked << " part " << c.part;
    }

    // Resolved afresh at each use: the next drag acts on the new current part.
    auto knob = make<SKKnob>(kCutoff);
    engine->curPart = 3;
    dragUp(*knob, finger(), {0, 0});
    knob->releaseTouch();
    engine->curPart = 5;
    panel->sent.clear();
    dragUp(*knob, finger(), {0, 0});
    ASSERT_FALSE(panel->sent.empty());
    EXPECT_EQ(panel->sent.back().first, 332u);
}

TEST_F(ValueControlEngineTest, AnUnboundControlSendsNothingAndAddsNoUndoStep) {
    auto knob = make<SKKnob>(0);
    dragUp(*knob, finger(), {0, 0});
    knob->releaseTouch();
    EXPECT_TRUE(panel->sent.empty());
    EXPECT_TRUE(panel->gestures.empty());
    EXPECT_TRUE(engine->undoMan->isFresh());
}

// The host hears the grab before the first value and the release after the
// last, for the address the finger took, even when the part changes meanwhile.
TEST_F(ValueControlEngineTest, AGestureGrabsTheAddressItActsOnUntilTheFingerLifts) {
    auto knob = make<SKKnob>(kCutoff);
    auto fader = make<SKFader>(kLevel);
    for (SKValueControl* control : {static_cast<SKValueControl*>(knob.get()), static_cast<SKValueControl*>(fader.get())}) {
        engine->curPart = 3;
        panel->gestures.clear();
        panel->sent.clear();
        const Finger f = finger();
        const sg::Point p = control == knob.get() ? sg::Point{0, 0} : handleOf(*fader);
        dragUp(*control, f, p);
        const QBParam held = control == knob.get() ? 204 : 197;
        ASSERT_EQ(panel->gestures, (std::vector<std::pair<QBParam, bool>>{{held, true}}));
        ASSERT_FALSE(panel->sent.empty());
        engine->curPart = 5;
        control->touchEnded(f.at({p.x, p.y + 31}));
        EXPECT_EQ(panel->gestures, (std::vector<std::pair<QBParam, bool>>{{held, true}, {held, false}}));
        // A finger that is not the control's lets nothing go.
        control->touchEnded(finger().at(p));
        EXPECT_EQ(panel->gestures.size(), 2u);
    }
}

TEST_F(ValueControlEngineTest, ThreeQuickTapsResetThenRestoreAndArmLearn) {
    engine->curPart = 2;
    const QBParam address = partParamAddress(2, kCutoff);
    setValue(address, 0.3f);
    auto knob = make<SKKnob>(kCutoff);
    knob->setPlainValue(0.3f);

    tap(*knob, {0, 0});
    clock->advance(0.05);
    tap(*knob, {0, 0});
    EXPECT_FLOAT_EQ(engine->getParameter(address), 1.0f);
    EXPECT_FLOAT_EQ(knob->plainValue(), 1.0f);
    EXPECT_TRUE(panel->called("showParameter 140"));
    EXPECT_FALSE(knob->blink());

    clock->advance(0.05);
    tap(*knob, {0, 0});
    EXPECT_FLOAT_EQ(engine->getParameter(address), 0.3f);
    EXPECT_FLOAT_EQ(knob->plainValue(), 0.3f);
    EXPECT_TRUE(knob->blink());
    EXPECT_EQ(panel->learnTarget, knob);
    EXPECT_EQ(engine->midiLearnParameter, kCutoff);  // the bound number, not resolved
    EXPECT_EQ(knob->doubletap, 0);
}

TEST_F(ValueControlEngineTest, ALockedKnobResetsItsOwnPartWhateverPartIsCurrent) {
    setValue(partParamAddress(1, kPan), 0.5f);
    setValue(partParamAddress(4, kPan), 0.5f);
    auto knob = make<SKKnob>(64 + kPan, -1, 1);
    knob->parameterLocked = true;
    engine->curPart = 4;
    tap(*knob, {0, 0});
    clock->advance(0.05);
    tap(*knob, {0, 0});
    EXPECT_FLOAT_EQ(engine->getParameter(partParamAddress(1, kPan)), 0.0f);
    EXPECT_FLOAT_EQ(engine->getParameter(partParamAddress(4, kPan)), 0.5f);
    EXPECT_TRUE(panel->called("showParameter 70"));
}

TEST_F(ValueControlEngineTest, SlowTapsAndLongGapsCountNoReset) {
    struct Case {
        const char* what;
        double hold, gap;
        int32_t countAfter;
    };
    const Case cases[] = {
        {"held 0.2 s", 0.2, 0.05, 0},
        {"0.3 s apart", 0.05, 0.3, 1},
    };
    for (const Case& c : cases) {
        auto knob = make<SKKnob>(kCutoff);
        panel->calls.clear();
        tap(*knob, {0, 0}, c.hold);
        clock->advance(c.gap);
        tap(*knob, {0, 0}, c.hold);
        EXPECT_EQ(knob->doubletap, c.countAfter) << c.what;
        EXPECT_FALSE(panel->called("safeSetDefaultParameterValue 12")) << c.what;
        clock->advance(1);
    }
}

TEST_F(ValueControlEngineTest, ADragIsNeverATap) {
    auto knob = make<SKKnob>(kCutoff);
    tap(*knob, {0, 0});
    const Finger f = finger();
    ASSERT_TRUE(knob->touchBegan(f.at({0, 0})));
    knob->touchMoved(f.at({0, 1}));
    knob->touchMoved(f.at({0, 15}));  // 7 points of offset
    knob->touchEnded(f.at({0, 15}));
    EXPECT_FALSE(panel->called("safeSetDefaultParameterValue 12"));
}

TEST_F(ValueControlEngineTest, TheUndoStepIsRecordedBeforeTheChange) {
    struct Case {
        const char* what;
        bool fader;
        bool stepEditor;
        bool undone;
    };
    const Case cases[] = {
        {"knob", false, false, true},
        {"knob in step editor", false, true, false},
        {"fader in step editor", true, true, true},
    };
    for (const Case& c : cases) {
        engine->undoMan->clear();
        setValue(kLevel, 0.3f);
        panel->stepEditorOpen = c.stepEditor;
        std::shared_ptr<SKValueControl> control;
        sg::Point at{0, 0};
        if (c.fader) {
            auto fader = make<SKFader>(kLevel);
            fader->setValue(0.3f);
            at = handleOf(*fader);
            control = fader;
        } else {
            auto knob = make<SKKnob>(kLevel);
            knob->setPlainValue(0.3f);
            control = knob;
        }
        dragUp(*control, finger(), at);
        waitForRenderCycle(*engine);
        ASSERT_GT(engine->getParameter(kLevel), 0.35f) << c.what;
        EXPECT_EQ(engine->undoMan->undo(), c.undone) << c.what;
        if (c.undone) {
            EXPECT_FLOAT_EQ(engine->getParameter(kLevel), 0.3f) << c.what;
        }
    }
}

TEST_F(ValueControlEngineTest, ARecordedGestureIsOnePassFromTouchToRelease) {
    engine->playMode = 5;
    auto knob = make<SKKnob>(kCutoff);
    knob->canRecord = true;
    const Finger f = finger();
    dragUp(*knob, f, {0, 0});
    EXPECT_TRUE(knob->recording);
    EXPECT_EQ(engine->recordingAutomation, 1);
    EXPECT_TRUE(hasTrack(0, kCutoff));
    EXPECT_FALSE(engine->undoMan->isFresh());  // the automation's undo step
    EXPECT_TRUE(panel->called("blinkRecButton 3 1"));

    // A second control meanwhile neither records nor bypasses, but adds its undo step.
    auto fader = make<SKFader>(kLevel);
    fader->canRecord = true;
    fader->setValue(0.3f);
    setValue(kLevel, 0.3f);
    const Finger other = finger();
    dragUp(*fader, other, handleOf(*fader));
    EXPECT_FALSE(fader->recording);
    EXPECT_FALSE(hasTrack(0, kLevel));
    fader->touchEnded(other.at({0, 0}));
    EXPECT_TRUE(engine->undoMan->undo());
    EXPECT_FLOAT_EQ(engine->getParameter(kLevel), 0.3f);

    panel->calls.clear();
    knob->touchEnded(f.at({0, 0}));
    EXPECT_FALSE(knob->recording);
    EXPECT_EQ(engine->recordingAutomation, 0);
    EXPECT_EQ(panel->calls,
              (std::vector<std::string>{"stopRecButtonBlinking", "transportButton 2", "setRecButtonValue 0"}));
}

TEST_F(ValueControlEngineTest, ReleasingARecordedControlEndsThePassExceptInSongModeOrWhileAPadPlays) {
    struct Case {
        const char* what;
        bool fader;
        int songMode;
        int padMode;
        bool padPressed;
        bool endsPass;
    };
    const Case cases[] = {
        {"knob", false, 0, 1, false, true},
        {"knob in song mode", false, 1, 1, false, false},
        {"fader in song mode", true, 1, 1, false, false},
        {"knob, pad held in trigger mode", false, 0, 1, true, false},
        {"knob, pad held in step edit mode", false, 0, 2, true, true},
        {"fader, pad held in trigger mode", true, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        engine->playMode = 5;
        engine->globals.SSongMode = c.songMode;
        panel->mode = c.padMode;
        panel->padPressed = c.padPressed;
        panel->calls.clear();
        std::shared_ptr<SKValueControl> control;
        sg::Point at{0, 0};
        if (c.fader) {
            auto fader = make<SKFader>(kLevel);
            at = handleOf(*fader);
            control = fader;
        } else {
            control = make<SKKnob>(kCutoff);
        }
        control->canRecord = true;
        const Finger f = finger();
        ASSERT_TRUE(control->touchBegan(f.at(at)));
        ASSERT_TRUE(control->recording) << c.what;
        EXPECT_EQ(panel->called("showPresetName"), c.songMode != 0) << c.what;
        control->touchEnded(f.at(at));
        EXPECT_EQ(panel->called("transportButton 2"), c.endsPass) << c.what;
        EXPECT_TRUE(panel->called("stopRecButtonBlinking")) << c.what;
        EXPECT_EQ(engine->recordingAutomation, 0) << c.what;
        clock->advance(1);
    }
}

TEST_F(ValueControlEngineTest, HoldingAControlWhilePlayingBypassesItsAutomation) {
    engine->playMode = 1;
    uint16_t steps[QBATM::kPatternSteps];
    std::fill(std::begin(steps), std::end(steps), QBATM::encodeStep(0.25f));
    ASSERT_TRUE(engine->partRecord(0).automator->loadTrack(kCutoff, steps));
    setValue(kCutoff, 0.9f);

    auto knob = make<SKKnob>(kCutoff);
    knob->canRecord = true;
    const Finger f = finger();
    ASSERT_TRUE(knob->touchBegan(f.at({0, 0})));
    EXPECT_FALSE(knob->recording);
    engine->partRecord(0).automator->playAutomationAtCursor(0);
    EXPECT_FLOAT_EQ(engine->getParameter(kCutoff), 0.9f);

    // Another part made current meanwhile: the held part's automation is let go.
    engine->curPart = 5;
    knob->touchEnded(f.at({0, 0}));
    engine->partRecord(0).automator->playAutomationAtCursor(1);
    EXPECT_NEAR(engine->getParameter(kCutoff), 0.25f, 1e-3);
}

TEST_F(ValueControlEngineTest, TouchingAControlWhileLearningMakesItTheTarget) {
    auto first = make<SKKnob>(kCutoff);
    auto second = make<SKFader>(kLevel);
    second->midiLearnCode = 0x8205;
    panel->setMidiLearnControl(first);
    ASSERT_TRUE(first->blink());

    const Finger f = finger();
    ASSERT_TRUE(second->touchBegan(f.at(handleOf(*second))));
    EXPECT_FALSE(first->blink());
    EXPECT_TRUE(second->blink());
    EXPECT_FALSE(first->arrow().hasActions());
    EXPECT_TRUE(second->knob().hasActions());
    EXPECT_EQ(engine->midiLearnParameter, 0x8205);
    EXPECT_TRUE(second->drag);  // the gesture goes on
}

TEST(ValueControlWithoutPanel, WorksWithoutReachingAnything) {
    auto clock = std::make_shared<sg::ManualClock>();
    auto knob = std::make_shared<SKKnob>(clock);
    knob->parameter = kCutoff;
    knob->canRecord = true;
    {
        auto panel = std::make_shared<test::RecordingWidgetPanel>();
        knob->setMainlayer(panel);
    }
    const Finger f(1);
    dragUp(*knob, f, {0, 0});
    knob->releaseTouch();
    EXPECT_FALSE(knob->drag);
    EXPECT_GT(knob->normValue(), 0.0f);
}

TEST_F(ControlTest, ControlsRefuseTouchesWhileTheirPageIsHiddenOrMoving) {
    struct Case {
        const char* what;
        bool hideParent, animateParent, hideGrandparent;
        bool knobTakes, faderTakes;
    };
    const Case cases[] = {
        {"shown", false, false, false, true, true},
        {"parent hidden", true, false, false, false, false},
        {"parent sliding", false, true, false, false, false},
        {"grandparent hidden", false, false, true, false, true},
    };
    for (const Case& c : cases) {
        auto grandparent = std::make_shared<sg::Node>();
        auto parent = std::make_shared<sg::Node>();
        grandparent->addChild(parent);
        auto knob = make<SKKnob>(kCutoff);
        auto fader = make<SKFader>(kLevel);
        parent->addChild(knob);
        parent->addChild(fader);
        parent->setHidden(c.hideParent);
        grandparent->setHidden(c.hideGrandparent);
        if (c.animateParent) parent->run(sg::actions::moveBy({100, 0}, 1));
        EXPECT_EQ(knob->touchBegan(finger().at({0, 0})), c.knobTakes) << c.what;
        EXPECT_EQ(fader->touchBegan(finger().at(handleOf(*fader))), c.faderTakes) << c.what;
    }
}

TEST_F(ControlTest, AControlFollowsOnlyItsOwnFinger) {
    auto knob = make<SKKnob>(kCutoff);
    const Finger mine = finger(), other = finger();
    ASSERT_TRUE(knob->touchBegan(mine.at({0, 0})));
    EXPECT_FALSE(knob->touchBegan(other.at({0, 0})));
    EXPECT_FALSE(knob->touchMoved(other.at({0, 20})));
    knob->touchEnded(other.at({0, 20}));
    EXPECT_TRUE(knob->drag);
    EXPECT_TRUE(knob->touchMoved(mine.at({0, 1})));
    knob->touchEnded(mine.at({0, 1}));
    EXPECT_FALSE(knob->drag);
}

}  // namespace
}  // namespace tonvaro
