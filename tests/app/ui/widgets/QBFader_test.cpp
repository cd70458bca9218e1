/*
 * Checks how a fader turns values into handle positions and touches into engine parameters,
 * including recorded gestures and quick taps. Touches start at the handle's current position,
 * which moves with the value. Tap tests also step the shared clock, since the spacing of taps
 * decides whether they belong together.
 */
#include "app/ui/widgets/QBFader.h"

#include <gtest/gtest.h>

#include "tests/app/ui/widgets/AppWidgetFixture.h"

namespace tonvaro {
namespace {

using test::EngineWidgetTest;
using test::touchAt;

class FaderTest : public EngineWidgetTest {
protected:
    // The parameter is locked, so the code passed in is the same address the tests read back from
    // the engine, such as 5 + 64 = 69.
    std::shared_ptr<QBFader> make(int32_t parameter) {
        auto f = std::make_shared<QBFader>(clock);
        f->parameter = parameter;
        f->parameterLocked = true;
        f->setMainlayer(panel);
        return f;
    }
};

TEST_F(FaderTest, ValuesSnapAndPlaceTheHandle) {
    auto f = make(0);
    struct Case {
        float given, stored, handleY;
    };
    // Values within 0.005 of zero snap to 0. The handle runs from -32.4 to 32.4, so 0.5 sits at 0.
    for (const Case& c : {Case{0.005f, 0, -32.4f}, Case{-0.005f, 0, -32.4f}, Case{1, 1, 32.4f}, Case{0.5f, 0.5f, 0}}) {
        f->setValue(c.given);
        EXPECT_EQ(f->value(), c.stored) << c.given;
        EXPECT_NEAR(f->knob().position().y, c.handleY, 1e-4) << c.given;
    }
    // Type 1 stores whole numbers by dropping the fraction: 3.7 becomes 3, not 4.
    f->type = 1;
    f->max = 10;
    f->setValue(3.7f);
    EXPECT_EQ(f->value(), 3);
}

TEST_F(FaderTest, ADragOfTenPointsPastItsFirstMoveFromTheMiddle) {
    auto f = make(5 + 64);
    f->setValue(0.5f);
    const uint64_t id = finger();
    ASSERT_TRUE(f->touchBegan(touchAt(id, {0, 0})));
    // The first move only sets the starting point. The drag counts from y = 2 to 12, ten points,
    // which adds about 0.134 to 0.5.
    f->touchMoved(touchAt(id, {0, 2}));
    f->touchMoved(touchAt(id, {0, 12}));
    EXPECT_NEAR(f->value(), 0.5 + 0.014 / 120 * 115 * 10, 1e-5);
    EXPECT_NEAR(engine->getParameter(5 + 64), f->value(), 1e-6);
    f->touchEnded(touchAt(id, {0, 12}));
}

TEST_F(FaderTest, TheRecLightOfARecordedFaderGestureGoesOutLikeTheKnobs) {
    engine->playMode = 5;
    auto f = make(5 + 64);
    f->canRecord = true;
    const uint64_t id = finger();
    ASSERT_TRUE(f->touchBegan(touchAt(id, {0, f->knob().position().y})));
    EXPECT_TRUE(f->recording);
    EXPECT_EQ(panel->rec->blinkMode(), 1);
    f->touchEnded(touchAt(id, {0, 0}));
    EXPECT_EQ(panel->rec->blinkMode(), 0);
    EXPECT_EQ(panel->rec->value(), 0);
    EXPECT_TRUE(panel->called("transportButton 2"));
    EXPECT_EQ(engine->recordingAutomation, 0);
}

TEST_F(FaderTest, TwoQuickTapsResetAndAThirdRestoresAndArmsLearn) {
    auto f = make(5 + 64);
    f->midiLearnCode = 0x8221;
    f->setValue(0.3f);
    f->transmitValue();
    // The handle's position is read anew for each tap because a reset moves it.
    auto tap = [&] {
        const uint64_t id = finger();
        ASSERT_TRUE(f->touchBegan(touchAt(id, {0, f->knob().position().y})));
        clock->advance(0.05);
        f->touchEnded(touchAt(id, {0, 0}));
        clock->advance(0.05);
    };
    tap();
    tap();
    EXPECT_FLOAT_EQ(f->value(), 0.8f) << "the part level's default";
    tap();
    EXPECT_FLOAT_EQ(f->value(), 0.3f);
    EXPECT_EQ(panel->learnTarget, f);
}

}  // namespace
}  // namespace tonvaro
