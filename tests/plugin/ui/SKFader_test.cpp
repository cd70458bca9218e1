/*
 * Checks a fader in two settings. The first group looks at the control by itself: how a value is
 * rounded and limited, where the handle goes, which touches are taken and how far a drag moves the
 * value. The second uses a real engine and follows quick taps on the handle through to the current
 * part's level and to MIDI learn. Handle places are measured from the fader's centre, so the
 * middle of the range is at height 0.
 */
#include "plugin/ui/SKFader.h"

#include <gtest/gtest.h>

#include "plugin/ui/TAVSprite.h"
#include "tests/plugin/ui/ControlFixture.h"

namespace tonvaro {
namespace {

using test::ControlTest;
using test::EngineControlTest;
using test::Finger;

constexpr int32_t kLevel = 5;  // "Part Level", default 0.8

using FaderTest = ControlTest;

TEST_F(FaderTest, ValuesNearZeroSnapToZeroAndPlaceTheHandle) {
    struct Case {
        int type;
        float min, max, value, stored, handleY;
    };
    // The handle travels 120 × 0.54 = 64.8 and stands at the value's share of the range, less one
    // half. Type 1 cuts fractions towards zero: 7.9 becomes 7 and -2.5 becomes -2, which is 8/20 =
    // 0.4 of the range from -10 to 10. With type 0, sizes under 0.01 become 0, while 0.01 itself
    // is kept.
    const Case cases[] = {
        {0, 0, 1, 0.005f, 0, -32.4f},  // 120 × 0.54 / 2 below the centre
        {0, 0, 1, -0.0099f, 0, -32.4f},
        {0, 0, 1, 0.0100f, 0.0100f, (0.01f - 0.5f) * 64.8f},
        {0, 0, 1, 1, 1, 32.4f},
        {1, 0, 10, 7.9f, 7, (0.7f - 0.5f) * 64.8f},
        {1, -10, 10, -2.5f, -2, (0.4f - 0.5f) * 64.8f},
    };
    for (const Case& c : cases) {
        auto fader = make<SKFader>(kLevel, c.min, c.max);
        // The type must be set before the value, because the value is cut when it is stored.
        fader->type = c.type;
        fader->setValue(c.value);
        EXPECT_EQ(fader->value(), c.stored) << c.value;
        EXPECT_NEAR(fader->knob().position().y, c.handleY, 1e-4) << c.value;
    }

    auto fader = make<SKFader>(kLevel, 0, 2);
    // The percentage is kept as given, while the value stops at the maximum of 2.
    fader->setValueInPercent(150);
    EXPECT_EQ(fader->valueInPercent(), 150);
    EXPECT_EQ(fader->value(), 2);
}

TEST_F(FaderTest, DragStepFollowsHeightSizeAndShift) {
    auto fader = make<SKFader>(kLevel);
    fader->setHeight(103);
    fader->setValue(0.2f);
    const Finger f = finger();
    const sg::Point at = fader->knob().position();
    ASSERT_TRUE(fader->touchBegan(f.at(at)));
    fader->touchMoved(f.at({at.x, at.y + 1}));  // re-anchors
    fader->touchMoved(f.at({at.x, at.y + 11}));
    // A shorter fader moves faster per unit: ten units give 10 × 0.014 × 115 / 103, about 0.156.
    EXPECT_NEAR(fader->value(), 0.2 + 10 * 0.014 * 115 / 103, 1e-5);
    ASSERT_FALSE(panel->sent.empty());
    EXPECT_EQ(panel->sent.back(), (std::pair<QBParam, float>{kLevel, fader->value()}));

    // SHIFT pressed mid-drag re-anchors where the finger is: no jump, then the fine step.
    const float before = fader->value();
    panel->shift = true;
    fader->touchMoved(f.at({at.x, at.y + 21}));
    EXPECT_FLOAT_EQ(fader->value(), before);
    fader->touchMoved(f.at({at.x, at.y + 31}));
    EXPECT_NEAR(fader->value(), before + 10 * 0.002 * 115 / 103, 1e-5);

    // A drag far past the end stops at the maximum.
    fader->touchMoved(f.at({at.x, at.y + 5000}));
    EXPECT_EQ(fader->value(), 1);
}

TEST_F(FaderTest, OnlyATouchNearTheHandleIsTaken) {
    auto fader = make<SKFader>(kLevel);
    // Half the range puts the handle at the centre, so the points below are distances from it: (9,
    // -9) is about 12.7 away and refused, 11.5 is taken.
    fader->setValue(0.5f);
    EXPECT_FALSE(fader->touchBegan(finger().at({0, 13})));
    EXPECT_FALSE(fader->touchBegan(finger().at({9, -9})));
    EXPECT_TRUE(fader->touchBegan(finger().at({0, 11.5})));
}

TEST_F(FaderTest, SizeScalesPartsAndPlacesTheCaptionAndMarks) {
    auto fader = make<SKFader>(kLevel);
    fader->setSize(2);
    EXPECT_NEAR(fader->knob().xScale(), 0.587 * 2, 1e-9);
    EXPECT_NEAR(fader->knob().position().y, 0.5 * 120 * 0.54 * 2, 1e-4);  // value 1
    auto mark = std::make_shared<sg::Node>();
    fader->addNodeAtLeft(mark, 1.5f);
    EXPECT_NEAR(mark->position().x, -17.5, 1e-9);
    // Marks use a factor of 0.493 where the handle uses 0.54, so this one sits at 59.16 while the
    // handle stands at 64.8.
    EXPECT_NEAR(mark->position().y, 0.5 * 120 * 0.493 * 2, 1e-4);
}

using MixerFaderTest = EngineControlTest;

TEST_F(MixerFaderTest, TwoQuickTapsSetTheDefaultLevelAndAThirdRestoresAndArmsLearn) {
    engine->curPart = 3;
    const QBParam address = partParamAddress(3, kLevel);
    engine->safeSetParameter(address, 0.5f);
    // The fader gets the bare number 5 and follows the current part: for part 3 that is address 64
    // × 3 + 5 = 197.
    auto fader = make<SKFader>(kLevel);
    fader->midiLearnCode = 0x8203;
    fader->setValue(0.5f);

    const auto tapHandle = [&] {
        tap(*fader, fader->knob().position());
        // The short pause keeps the taps close enough together to count as one series.
        clock->advance(0.05);
    };
    tapHandle();
    tapHandle();
    EXPECT_FLOAT_EQ(engine->getParameter(address), 0.8f);
    EXPECT_FLOAT_EQ(fader->value(), 0.8f);
    EXPECT_FALSE(panel->called("showParameter 197"));

    // The third tap undoes the jump to the default, bringing back the 0.5 from before the series,
    // then arms learn with the fader's own code and sets the handle blinking.
    tapHandle();
    EXPECT_FLOAT_EQ(engine->getParameter(address), 0.5f);
    EXPECT_FLOAT_EQ(fader->value(), 0.5f);
    EXPECT_EQ(engine->midiLearnParameter, 0x8203);
    EXPECT_TRUE(fader->blink());
    EXPECT_TRUE(fader->knob().hasActions());
}

}  // namespace
}  // namespace tonvaro
