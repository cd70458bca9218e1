#include "plugin/ui/SKButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ButtonTestPanel.h"
#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "platform/sg/Actions.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/TAVTouch.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

using sg::Point;
using test::ButtonTestPanel;

std::vector<std::string> buttonFrames() {
    std::vector<std::string> names{"square.png"};
    for (const char* family : {"buttonA", "buttonB", "buttonP", "buttonC"})
        for (int i = 0; i < 4; ++i)
            for (const char* end : {".png", "-2.png"}) names.push_back(family + std::to_string(i) + end);
    return names;
}

TAVTouch touchAt(uint64_t finger, Point p) { return TAVTouch(sg::Touch(finger, sg::TouchPhase::Moved, p, p, 0)); }

// Buttons at the scene origin on a recording panel.
class ButtonFixture : public ::testing::Test {
protected:
    std::shared_ptr<ButtonTestPanel> panel = std::make_shared<ButtonTestPanel>();
    std::vector<std::string> events;

    std::shared_ptr<SKButton> button() {
        auto b = std::make_shared<SKButton>();
        b->setMainlayer(panel);
        b->handler = [this](SKButton&) { events.push_back("down"); };
        b->upHandler = [this](SKButton&) { events.push_back("up"); };
        return b;
    }
};

// With faces of 40 × 30 points. The sheet folder stands in for the bundle's
// resources, so these tests run without an engine.
class SKButtonTest : public ButtonFixture {
protected:
    test::WidgetSheet sheet{buttonFrames(), 40, 30};
};

TEST_F(SKButtonTest, FaceFollowsStyleValueAndSkin) {
    struct Case {
        int style, skin, value;
        const char* face;
    };
    const Case cases[] = {
        {0, 0, 0, "buttonA0.png"}, {0, 0, 1, "buttonA1.png"}, {0, 1, 1, "buttonA1-2.png"},
        {1, 0, 3, "buttonA1.png"}, {2, 0, 2, "buttonB1.png"}, {3, 0, 2, "buttonP2.png"},
        {3, 1, 3, "buttonP3-2.png"}, {4, 0, 1, "buttonC1.png"},
        // Values without a face of their own leave the previous one.
        {4, 0, 5, "buttonC0.png"}, {3, 0, -3, "buttonP0.png"},
    };
    for (const Case& c : cases) {
        auto b = button();
        b->setStyle(c.style);
        b->setSkin(c.skin);
        b->setValue(c.value);
        EXPECT_EQ(b->faceFrame(), c.face) << c.style << " " << c.skin << " " << c.value;
        EXPECT_EQ(b->value(), c.value);
    }
}

TEST_F(SKButtonTest, CaptionColourAndBackingFollowTheStyle) {
    auto b = button();
    EXPECT_EQ(b->label().color(), sg::Color::black());
    b->setValue(1);
    EXPECT_EQ(b->label().color(), sg::Color::rgb8(80, 50, 0));

    b->setStyle(1);
    EXPECT_EQ(b->label().color(), sg::Color::rgb8(255, 220, 110));
    ASSERT_NE(b->backing(), nullptr);
    EXPECT_EQ(b->backing()->contentSize(), (sg::Size{28, 15}));
    EXPECT_EQ(b->backing()->position(), (Point{-0.25, 0.25}));
    EXPECT_LT(b->backing()->zPosition(), b->face().zPosition());
    b->setStyle(1);  // one backing, however often the style is set
    EXPECT_EQ(b->children().size(), 4u);

    b->setStyle(2);
    EXPECT_EQ(b->backing(), nullptr);
    EXPECT_EQ(b->label().color(), sg::Color::white());
    b->setStyle(4);
    EXPECT_EQ(b->label().color(), sg::Color::black());
}

TEST_F(SKButtonTest, LitWhenPressedShowsTheLitFaceOnlyWhileHeld) {
    auto b = button();
    b->litWhenPressed = true;
    ASSERT_TRUE(b->touchBegan(touchAt(1, {0, 0})));
    EXPECT_EQ(b->faceFrame(), "buttonA1.png");
    EXPECT_TRUE(b->pressed());
    EXPECT_DOUBLE_EQ(b->face().xScale(), 0.97);
    EXPECT_EQ(b->label().position(), (Point{0, -0.5}));

    b->touchEnded(touchAt(1, {0, 0}));
    EXPECT_EQ(b->faceFrame(), "buttonA0.png");
    EXPECT_FALSE(b->pressed());
    EXPECT_FALSE(b->touched());
    EXPECT_EQ(b->touchhash(), SKButton::kNoTouch);
    EXPECT_DOUBLE_EQ(b->face().xScale(), 1);
    EXPECT_EQ(b->label().position(), (Point{0, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

    // Styles 2 and 3 keep their face size when pressed.
    auto dark = button();
    dark->setStyle(2);
    dark->performTouch();
    EXPECT_DOUBLE_EQ(dark->face().xScale(), 1);
}

TEST_F(SKButtonTest, TakesTouchesOnlyInsideItsTouchZone) {
    // Face 40 × 30 with zone (0.84, 0.8): 16.8 points either side, 12 up or down.
    struct Case {
        Point at;
        bool taken;
    };
    const Case cases[] = {{{16.8, 0}, true}, {{-16.8, 12}, true}, {{17, 0}, false},
                          {{0, -12.1}, false}, {{0, 12}, true}};
    for (const Case& c : cases) {
        auto b = button();
        EXPECT_EQ(b->touchBegan(touchAt(1, c.at)), c.taken) << c.at.x << "," << c.at.y;
    }
    auto wide = button();
    wide->touchZone = {1, 1};
    EXPECT_TRUE(wide->touchBegan(touchAt(1, {19.9, 0})));
}

TEST_F(SKButtonTest, FollowsOnlyItsOwnTouchAndRefusesWhileUnavailable) {
    auto b = button();
    ASSERT_TRUE(b->touchBegan(touchAt(1, {0, 0})));
    EXPECT_FALSE(b->touchBegan(touchAt(2, {0, 0})));  // already touched
    EXPECT_FALSE(b->touchMoved(touchAt(2, {0, 0})));
    b->touchEnded(touchAt(2, {0, 0}));
    EXPECT_TRUE(b->pressed());
    EXPECT_TRUE(b->touchMoved(touchAt(1, {300, 300})));  // own touch, even far away
    b->touchEnded(touchAt(1, {300, 300}));
    EXPECT_FALSE(b->pressed());
    b->releaseTouch();  // nothing owned: no second release
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

    auto parent = std::make_shared<sg::Node>();
    auto child = button();
    parent->addChild(child);
    parent->setHidden(true);
    EXPECT_FALSE(child->touchBegan(touchAt(3, {0, 0})));
    parent->setHidden(false);
    parent->run(sg::actions::moveBy({10, 0}, 1));  // a page sliding in
    EXPECT_FALSE(child->touchBegan(touchAt(3, {0, 0})));
    parent->removeAllActions();
    EXPECT_TRUE(child->touchBegan(touchAt(3, {0, 0})));
}

TEST_F(SKButtonTest, PerformAndReleaseTouchPairLikeAFinger) {
    auto b = button();
    b->performTouch();
    EXPECT_TRUE(b->touched());
    EXPECT_FALSE(b->touchBegan(touchAt(1, {0, 0})));
    b->releaseTouch();
    b->releaseTouch();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(SKButtonTest, DisabledButtonShowsValueZeroAndIgnoresTouches) {
    auto b = button();
    b->setValue(1);
    b->setEnabled(false);
    EXPECT_EQ(b->value(), 0);
    EXPECT_DOUBLE_EQ(b->face().opacity(), 0.4);
    EXPECT_DOUBLE_EQ(b->label().opacity(), 0.4);
    EXPECT_FALSE(b->touchBegan(touchAt(1, {0, 0})));
    b->setEnabled(true);
    EXPECT_EQ(b->value(), 0);
    EXPECT_DOUBLE_EQ(b->face().opacity(), 1);
    EXPECT_TRUE(b->touchBegan(touchAt(1, {0, 0})));
}

TEST_F(SKButtonTest, SwipeHandlerNeedsAVerticalStrokeBeyondSeventyPoints) {
    struct Case {
        Point to;
        int swipes;
    };
    const Case cases[] = {{{0, 71}, 1}, {{0, 69}, 0}, {{21, 71}, 0}, {{-20, -71}, 1}};
    for (const Case& c : cases) {
        auto b = button();
        int swipes = 0;
        b->swipeHandler = [&](SKButton&) { ++swipes; };
        ASSERT_TRUE(b->touchBegan(touchAt(1, {0, 0})));
        EXPECT_TRUE(b->touchMoved(touchAt(1, c.to)));
        EXPECT_EQ(swipes, c.swipes) << c.to.x << "," << c.to.y;
    }
    auto b = button();
    int swipes = 0;
    b->swipeHandler = [&](SKButton&) { ++swipes; };
    b->touchBegan(touchAt(1, {0, 0}));
    b->touchMoved(touchAt(1, {0, 80}));
    b->touchMoved(touchAt(1, {0, 90}));
    EXPECT_EQ(swipes, 2);  // every further move that qualifies
}

TEST_F(SKButtonTest, ALearnCodeButtonTouchedDuringLearnBecomesTheTargetWithoutAPress) {
    auto armed = button();
    armed->midiLearnCode = 0x8001;
    panel->setMidiLearnControl(armed);

    auto learnable = button();
    learnable->midiLearnCode = 0x8005;
    ASSERT_TRUE(learnable->touchBegan(touchAt(1, {0, 0})));
    EXPECT_EQ(panel->learnTarget, learnable);
    EXPECT_TRUE(learnable->blink());
    EXPECT_FALSE(armed->blink());
    EXPECT_FALSE(panel->turnLearnOff);
    EXPECT_FALSE(learnable->pressed());
    EXPECT_TRUE(events.empty());
    learnable->touchEnded(touchAt(1, {0, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"up"}));

    // Without a learn code the button is pressed as usual and learn may end.
    panel->turnLearnOff = true;
    events.clear();
    auto plain = button();
    ASSERT_TRUE(plain->touchBegan(touchAt(2, {0, 0})));
    EXPECT_EQ(panel->learnTarget, learnable);
    EXPECT_TRUE(panel->turnLearnOff);
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
}

TEST_F(SKButtonTest, BlinkModeRestartsThePhaseOnlyOnAChangeToANewMode) {
    auto b = button();
    b->blinkMask = 3;
    b->setStyle(3);
    b->setBlinkMode(1);
    EXPECT_EQ(panel->frames, SKButton::kBlinkStartFrame);
    panel->frames = 5;
    b->setBlinkMode(1);
    EXPECT_EQ(panel->frames, 5);
    b->setBlinkMode(0);
    EXPECT_EQ(panel->frames, 5);

    struct Case {
        int mode, frame, value;
    };
    const Case cases[] = {{1, 16, 3}, {1, 15, 0}, {1, 48, 3}, {2, 16, 0}, {2, 32, 3}, {0, 0, 3}};
    for (const Case& c : cases) {
        b->setBlinkMode(c.mode);
        panel->frames = c.frame;
        b->update();
        EXPECT_EQ(b->value(), c.value) << c.mode << " " << c.frame;
    }
}

TEST_F(SKButtonTest, CaptionIsSqueezedToSixTenthsOfTheFace) {
    auto b = button();
    b->setText("A");
    EXPECT_DOUBLE_EQ(b->label().xScale(), 1);
    b->setText("A VERY LONG CAPTION");
    ASSERT_GT(b->label().contentSize().width, 24);
    EXPECT_NEAR(b->label().xScale() * b->label().contentSize().width, 24, 1e-9);
    b->setFontStyle(2);
    EXPECT_EQ(b->label().fontName(), "HelveticaNeue-Medium");
    EXPECT_DOUBLE_EQ(b->label().fontSize(), 8);
    EXPECT_DOUBLE_EQ(b->aboveLabel().fontSize(), 7);
    EXPECT_NEAR(b->label().xScale() * b->label().contentSize().width, 24, 1e-9);
}

// Bound buttons toggle and write through the panel, with their undo steps.
class SKButtonEngineTest : public ButtonFixture {
protected:
    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();

    SKButtonEngineTest() { panel = std::make_shared<ButtonTestPanel>(engine.get()); }

    const undo_event& newestStep() const { return engine->undoMan->events[engine->undoMan->curEvent]; }
};

TEST_F(SKButtonEngineTest, ABoundButtonTogglesAndWritesItsPartRelativeAddress) {
    constexpr int32_t kMute = 27;
    engine->curPart = 2;
    auto mute = button();
    mute->parameter = kMute;
    mute->setValue(1);
    mute->performTouch();
    EXPECT_EQ(mute->value(), 0);
    ASSERT_EQ(panel->sent.size(), 1u);
    EXPECT_EQ(panel->sent[0], (std::pair<QBParam, float>{155, 0.0f}));
    EXPECT_TRUE(panel->called("showParameter 155"));
    EXPECT_TRUE(engine->undoMan->isFresh());  // mutes add no undo step
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
}

TEST_F(SKButtonEngineTest, UndoStepsCoverHoldWithTheMasterEffectAndOtherParametersAlone) {
    auto hold = button();
    hold->parameter = 1026;
    hold->performTouch();
    EXPECT_EQ(newestStep().type, kUndoParameterList);
    EXPECT_EQ(newestStep().parameters, (std::vector<QBParam>{1026, 1027, 1028, 1029}));
    EXPECT_EQ(panel->sent.back(), (std::pair<QBParam, float>{1026, 1.0f}));

    engine->undoMan->separate();
    auto locked = button();
    locked->parameter = 12;
    locked->parameterLocked = true;
    engine->curPart = 5;
    locked->performTouch();
    EXPECT_EQ(newestStep().type, kUndoParameter);
    EXPECT_EQ(newestStep().parameter, 12);
    EXPECT_EQ(panel->sent.back().first, 12);
}

TEST_F(SKButtonEngineTest, AnUnboundButtonWritesNothing) {
    auto b = button();
    b->performTouch();
    b->transmitValue();
    EXPECT_TRUE(panel->sent.empty());
    EXPECT_TRUE(engine->undoMan->isFresh());
    EXPECT_EQ(b->value(), 0);
}

}  // namespace
}  // namespace tonvaro
