/*
 * Drives a rotary knob with synthetic touches, controller values and direct setters, then checks
 * its position, its drawing and what reaches the panel. The position normally runs from 0 to 1,
 * and the plain value is derived from it through the range and optional shape functions. A drag
 * starts with touchBegan, and in the relative modes the first move only sets the reference point.
 * The rotating mode is static, so tests that change it put 0 back for those that follow. The slice
 * test adds an engine, whose record the knob edits in place.
 */
#include "plugin/ui/SKKnob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "tests/plugin/ui/ControlFixture.h"

namespace tonvaro {
namespace {

using test::ControlTest;
using test::EngineControlTest;
using test::Finger;

constexpr int32_t kPitch = 4;
// The tables below give degrees, while zRotation, cos and sin work in radians.
constexpr double kDegree = std::numbers::pi / 180;

using KnobTest = ControlTest;

TEST_F(KnobTest, PitchMovesInSemitonesUnlessShiftIsHeldAtTouchDown) {
    // The same drag runs in both states. Without shift the sent values are all whole numbers; with
    // shift held at touch down at least one has a fraction.
    for (bool shift : {false, true}) {
        auto knob = make<SKKnob>(kPitch, -24, 24);
        knob->setNormValue(0.5f);
        panel->shift = shift;
        panel->sent.clear();
        knob->transmitValue();
        // Position 0.5 of -24..24 is 0, and the pair holds the address and this plain value, not
        // the position.
        EXPECT_EQ(panel->sent.back(), (std::pair<QBParam, float>{kPitch, 0.0f}));

        const Finger f = finger();
        ASSERT_TRUE(knob->touchBegan(f.at({0, 0})));
        for (int y = 1; y <= 40; y += 3) knob->touchMoved(f.at({0, double(y)}));
        knob->releaseTouch();
        bool fractions = false;
        for (const auto& [address, value] : panel->sent) fractions |= value != std::round(value);
        EXPECT_EQ(fractions, shift) << "shift " << shift;
        EXPECT_NE(panel->sent.back().second, 0.0f);
        clock->advance(1);
    }
}

TEST_F(KnobTest, PositionTurnsThePointerAndPicksTheRingFrame) {
    struct Case {
        float min, max, value;
        const char* frame;
        bool mirrored;
        double ringRotation;
        double pointerDegrees;
    };
    // The pointer turns (0.5 - value) * 300 degrees, so 0.25 gives 75 and 1 gives -150, with no
    // clamping beyond the range. The ring depends on the range. With 0..1 it fills from the start
    // and reaches frame 169 at 1. With -1..1 it grows from the middle, so 0.25 and 0.75 share
    // frame 42 and the lower half is mirrored.
    const Case cases[] = {
        {-1, 1, 0.25f, "V42.png", true, 0, 75},
        {-1, 1, 0.75f, "V42.png", false, 0, -75},
        {-1, 1, 0.5f, "V0.png", false, 0, 0},
        {0, 1, 1, "V169.png", false, 2.6529005, -150},
        {0, 1, 0, "V0.png", false, 2.6529005, 150},
        {0, 1, 1.5f, "V169.png", false, 2.6529005, -300},  // beyond the range: the end frame
        {0, 1, -0.5f, "V0.png", false, 2.6529005, 300},
    };
    for (const Case& c : cases) {
        auto knob = make<SKKnob>(0, c.min, c.max);
        knob->setSkin(1);
        knob->setNormValue(c.value);
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.value);
        EXPECT_EQ(knob->ringFrame(), c.frame);
        EXPECT_EQ(knob->circular().flipX(), c.mirrored);
        // The table's 2.6529005 is 152 degrees; a range centred on zero leaves the ring unturned.
        EXPECT_NEAR(knob->circular().zRotation(), c.ringRotation, 1e-6);
        EXPECT_NEAR(knob->arrow().zRotation(), c.pointerDegrees * kDegree, 1e-6);
    }
}

TEST_F(KnobTest, PlainValueMapsThroughTheRangeAndTheShapeCurve) {
    auto knob = make<SKKnob>(0, -24, 24);
    // (12 + 24) / 48 gives position 0.75.
    knob->setPlainValue(12);
    EXPECT_FLOAT_EQ(knob->normValue(), 0.75f);
    EXPECT_FLOAT_EQ(knob->plainValue(), 12);

    // The two functions must undo each other: the inverse turns a range fraction into a position
    // and the other turns it back. Here 0.5 squared is 0.25, and 0.25 * 48 - 24 is -12 again.
    knob->shapeFunction = [](float x) { return x * x; };
    knob->inverseShapeFunction = [](float x) { return std::sqrt(x); };
    knob->setPlainValue(-12);  // x = 0.25, position 0.5
    EXPECT_FLOAT_EQ(knob->normValue(), 0.5f);
    EXPECT_FLOAT_EQ(knob->plainValue(), -12);

    // Refreshes do not fight the finger.
    const Finger f = finger();
    ASSERT_TRUE(knob->touchBegan(f.at({0, 0})));
    // An accepted 24 would move the position to 1; while a finger is down it has to stay at 0.5.
    knob->setPlainValue(24);
    EXPECT_FLOAT_EQ(knob->normValue(), 0.5f);
}

TEST_F(KnobTest, SpeedSensitiveDragSettlesOnThePowerOfTheSmoothedSpeed) {
    auto knob = make<SKKnob>(12);
    knob->setNormValue(0.2f);
    const Finger f = finger();
    ASSERT_TRUE(knob->touchBegan(f.at({0, 0})));
    ASSERT_TRUE(knob->touchMoved(f.at({0, 3})));  // the first move only re-anchors
    EXPECT_FLOAT_EQ(knob->normValue(), 0.2f);
    float previous = knob->normValue();
    float delta = 0;
    // Twenty moves of one point each let the smoothed speed converge on 0.009, so the last step
    // alone is compared with 1.5 * 0.009^1.3, about 0.0033.
    for (int y = 4; y < 24; ++y) {
        knob->touchMoved(f.at({0, double(y)}));
        delta = knob->normValue() - previous;
        previous = knob->normValue();
    }
    EXPECT_NEAR(knob->dynamicSpeed, 0.009f, 1e-6);
    EXPECT_NEAR(delta, 1.5 * std::pow(0.009, 1.3), 1e-6);
}

TEST_F(KnobTest, LinearAndAngleModesAndClamping) {
    struct Case {
        int mode;
        bool shift;
        sg::Point to;
        float expected;
    };
    // Mode 2 adds 0.009 for each point moved up or right, so 10 points give 0.09, and shift cuts
    // that to 0.005. Mode 1 ignores the distance and takes the angle from straight down as a
    // fraction of a full turn, times 1.2, less 0.0833. Straight up is 0.5 of a turn and gives
    // 0.5167; (-10, -10) is 0.125 of a turn and gives 0.0667.
    const Case cases[] = {
        {2, false, {0, 11}, 0.5f + 5 * 0.018f},       // up 10 after the re-anchor
        {2, false, {10, 1}, 0.5f + 5 * 0.018f},       // right counts as up
        {2, true, {0, 11}, 0.5f + 5 * 0.001f},
        {2, false, {0, 200}, 1.0f},                    // held at the end
        {2, false, {0, -200}, 0.0f},
        {1, false, {0, 10}, 0.6f - 0.083333336f},      // straight above the centre: 180 degrees
        {1, false, {-10, -10}, 0.25f * 0.5f * 1.2f - 0.083333336f},
    };
    for (const Case& c : cases) {
        SKKnob::setRotatingMode(c.mode);
        panel->shift = c.shift;
        auto knob = make<SKKnob>(12);
        knob->setNormValue(0.5f);
        const Finger f = finger();
        ASSERT_TRUE(knob->touchBegan(f.at({0, 0})));
        // This move is used up as the anchor, so mode 2 measures from (0, 1) and not from the
        // touch down.
        knob->touchMoved(f.at({0, 1}));
        knob->touchMoved(f.at(c.to));
        EXPECT_NEAR(knob->normValue(), c.expected, 1e-5) << "mode " << c.mode << " to " << c.to.x << "," << c.to.y;
    }
    // The speed-sensitive test expects mode 0, and the setting outlives the knobs made here.
    SKKnob::setRotatingMode(0);
}

TEST_F(KnobTest, EndlessStepsCountFromThePositionBeforeTheMove) {
    SKKnob::setRotatingMode(2);
    auto knob = make<SKKnob>(0);
    std::vector<int32_t> steps;
    knob->handler = [&](int32_t k) { steps.push_back(k); };
    knob->setEndless(true);
    EXPECT_EQ(knob->arrowFrame(), "knob2A-2.png");
    EXPECT_EQ(knob->ringFrame(), "V200.png");
    // A step boundary lies between 0.39 and 0.41, and curEndlessValue holds the step the knob was
    // last in.
    knob->setNormValue(0.39f);
    knob->curEndlessValue = 1;

    const Finger f = finger();
    ASSERT_TRUE(knob->touchBegan(f.at({0, 0})));
    knob->touchMoved(f.at({0, 1}));
    // This is 2.22 points up, which at 0.009 a point adds 0.02. The step is looked up from the old
    // position 0.39, so nothing is reported yet.
    knob->touchMoved(f.at({0, 1 + 2 * 0.02 / 0.018}));  // to 0.41
    EXPECT_NEAR(knob->normValue(), 0.41f, 1e-5);
    EXPECT_TRUE(steps.empty());
    // The finger goes back, but the lookup now sees 0.41, so the handler gets 2 - 1 = 1.
    knob->touchMoved(f.at({0, 1}));
    EXPECT_EQ(steps, std::vector<int32_t>{1});
    EXPECT_EQ(knob->curEndlessValue, 2);

    // No end stops.
    knob->touchMoved(f.at({0, 400}));
    EXPECT_GT(knob->normValue(), 1.0f);
    SKKnob::setRotatingMode(0);
}

TEST_F(KnobTest, EndlessMidiInputTakesDifferencesAtMostEvery120thOfASecond) {
    auto knob = make<SKKnob>(0);
    std::vector<int32_t> steps;
    knob->handler = [&](int32_t k) { steps.push_back(k); };
    // The ignored value must not be remembered either: if it were, the next 10 would be a
    // difference of 0 and not 10.
    knob->midiInputEndless(10);
    EXPECT_TRUE(steps.empty());  // not endless: ignored
    knob->setEndless(true);
    clock->advance(1);
    const float start = knob->normValue();

    // The first 10 counts from 0. The 12 comes 5 ms later, inside the 8.3 ms limit, so it is not
    // reported but still becomes the reference, and 13 then yields 1. Relative input passes its
    // number straight on, except for 0, and does not wait for the clock.
    knob->midiInputEndless(10);
    clock->advance(0.005);
    knob->midiInputEndless(12);
    clock->advance(0.020);
    knob->midiInputEndless(13);
    knob->midiInputEndlessRelative(0);
    knob->midiInputEndlessRelative(-3);
    EXPECT_EQ(steps, (std::vector<int32_t>{10, 1, -3}));
    // The reported steps sum to 10 + 1 - 3 = 8, at 0.018 of travel each.
    EXPECT_NEAR(knob->normValue(), start + 8 * 0.018f, 1e-5);
}

TEST_F(KnobTest, SkinPicksTheImageSetAndTheColourGoesToPlateOrCap) {
    const sg::Color blue{0, 0, 1, 1};
    struct Case {
        int skin;
        const char *pad, *knob, *arrow;
        bool ringShown;
        double shadowOpacity, padOpacity;
        sg::Color padColor, capColor;
    };
    const Case cases[] = {
        {0, "knob0.png", "knob1.png", "knob2.png", false, 1, 1, sg::Color::white(), blue},
        {1, "knob0-2.png", "knob1-2.png", "knob2-2.png", true, 0, 0.2, blue, sg::Color::white()},
    };
    for (const Case& c : cases) {
        auto knob = make<SKKnob>(0);
        // The colour is set before the skin, so setSkin has to hand the stored colour to the right
        // part again.
        knob->setColor(blue);
        knob->setSkin(c.skin);
        EXPECT_EQ(knob->padFrame(), c.pad);
        EXPECT_EQ(knob->knobFrame(), c.knob);
        EXPECT_EQ(knob->arrowFrame(), c.arrow);
        EXPECT_EQ(knob->circular().visible(), c.ringShown);
        EXPECT_EQ(knob->shadow().opacity(), c.shadowOpacity);
        EXPECT_EQ(knob->pad().opacity(), c.padOpacity);
        EXPECT_EQ(knob->pad().color(), c.padColor);
        EXPECT_EQ(knob->knob().color(), c.capColor);
        // The ring takes the colour even in the skin that hides it.
        EXPECT_EQ(knob->circular().color(), blue);
    }
}

TEST_F(KnobTest, FontStylesSetTheCaptionFont) {
    auto knob = make<SKKnob>(0);
    EXPECT_EQ(knob->label().fontName(), "DINCondensed-Bold");
    knob->setFontStyle(1);
    EXPECT_EQ(knob->label().fontName(), "RobotoCondensed-Bold");
    EXPECT_EQ(knob->label().fontSize(), 8);
    knob->setFontStyle(4);
    EXPECT_EQ(knob->label().fontName(), "ArialMT");
    EXPECT_EQ(knob->label().fontSize(), 7);
    knob->setFontStyle(7);  // unknown: fonts stay
    EXPECT_EQ(knob->label().fontName(), "ArialMT");
    EXPECT_EQ(knob->fontStyle(), 7);
}

TEST_F(KnobTest, ScaleMarksGoAroundTheTravel) {
    auto knob = make<SKKnob>(0);
    struct Case {
        float value;
        double angleDegrees;
    };
    // Marks sit at -120 - 300 * value degrees, the same travel as the pointer, so 0.5 lands
    // straight above the centre. A value of 2 is held at 1.
    for (const Case& c : {Case{0, -120}, Case{0.5f, -270}, Case{1, -420}, Case{2, -420}}) {
        auto mark = std::make_shared<sg::Node>();
        knob->addNode(mark, c.value);
        const double a = c.angleDegrees * kDegree;
        EXPECT_NEAR(mark->position().x, std::cos(a) * 24 * 0.8, 1e-5) << c.value;
        EXPECT_NEAR(mark->position().y, std::sin(a) * 24 * 0.8 - 0.5, 1e-5) << c.value;
    }
    const size_t before = knob->children().size();
    // A missing text adds no child, so three calls leave two new nodes: a label for "10" and a
    // sprite for "-".
    knob->addText(std::nullopt, 0.5f);
    knob->addText(std::string("10"), 0.5f);
    knob->addText(std::string("-"), 0);
    ASSERT_EQ(knob->children().size(), before + 2);
    EXPECT_NE(dynamic_cast<TAVLabel*>(knob->children()[before].get()), nullptr);
    EXPECT_NE(dynamic_cast<TAVSprite*>(knob->children()[before + 1].get()), nullptr);
}

TEST_F(KnobTest, TheHitAreaIsACircleAroundTheCentre) {
    auto knob = make<SKKnob>(12);
    const double radius = 23.5 * 0.8;
    // At 0.8 of the radius on both axes the distance is 1.13 radii, outside the circle though
    // inside its bounding square. At 0.7 it is 0.99 and just hits.
    EXPECT_FALSE(knob->touchBegan(finger().at({radius * 0.8, radius * 0.8})));
    EXPECT_TRUE(knob->touchBegan(finger().at({radius * 0.7, radius * 0.7})));
}

using KnobSliceTest = EngineControlTest;

TEST_F(KnobSliceTest, EditKnobsEditTheCurrentSliceDirectly) {
    panel->sliceEditorOpen = true;
    panel->slice = 3;
    engine->curPart = 2;
    // A reference into the engine's record, so the knob's edits show up here without another
    // lookup.
    one_slice& slice = engine->partRecord(2).slices[3];
    slice = one_slice{0.5f, 0.1f, 0, 0};

    auto start = make<SKKnob>(2);
    start->setNormValue(0.5f);
    const Finger f = finger();
    ASSERT_TRUE(start->touchBegan(f.at({0, 0})));
    start->touchMoved(f.at({0, 1}));
    start->touchMoved(f.at({0, 30}));
    start->releaseTouch();
    EXPECT_GT(slice.start, 0.5f);
    EXPECT_FLOAT_EQ(slice.start, start->normValue());
    EXPECT_EQ(slice.modified, 1u);
    EXPECT_TRUE(panel->sent.empty());

    // The pause keeps the drag from counting as the first half of the double tap that follows.
    clock->advance(1);
    tap(*start, {0, 0});
    clock->advance(0.05);
    tap(*start, {0, 0});
    // The double tap resets slice 3 to 3/16 = 0.1875 with length 1, and clears the modified mark
    // set by the drag.
    EXPECT_FLOAT_EQ(slice.start, 3.0f / 16);
    EXPECT_FLOAT_EQ(slice.len, 1);
    EXPECT_EQ(slice.modified, 0u);
    EXPECT_FLOAT_EQ(start->plainValue(), 3.0f / 16);
    EXPECT_TRUE(panel->called("showCurrentSlice"));
    // 130 is 2 * 64 + 2, the address of parameter 2 in part 2; the reset must not take the
    // ordinary parameter route.
    EXPECT_FALSE(panel->called("safeSetDefaultParameterValue 130"));
}

}  // namespace
}  // namespace tonvaro
