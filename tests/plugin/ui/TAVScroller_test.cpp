#include "plugin/ui/TAVScroller.h"

#include <gtest/gtest.h>

#include <memory>

#include "TouchRig.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {
namespace {

using sg::Point;

// A 20 × 200 track at scene (380, 50) with the knob half the track: at value
// 0 the knob's centre is at scene (390, 100), its box 50 points each way.
struct ScrollerRig : test::TouchRig {
    std::shared_ptr<TAVScroller> scroller = std::make_shared<TAVScroller>();
    int handlerCalls = 0;

    ScrollerRig() {
        scroller->setPosition({380, 50});
        scroller->setContentSize({20, 200});
        scroller->setHandler([this](TAVScroller&) { ++handlerCalls; });
        scene->addChild(scroller);
        began = [this](const TAVTouch& t) { return scroller->touchBegan(t); };
        moved = [this](const TAVTouch& t) { return scroller->touchMoved(t); };
        ended = [this](const TAVTouch& t) { return scroller->touchEnded(t); };
    }
};

TEST(TAVScroller, PlacesTrackKnobAndGroove) {
    TAVScroller scroller;
    scroller.setContentSize({20, 200});
    EXPECT_EQ(scroller.back().position(), (Point{0, 0}));
    EXPECT_EQ(scroller.back().contentSize(), (sg::Size{20, 200}));
    EXPECT_EQ(scroller.knob().position(), (Point{10, 50}));
    EXPECT_FLOAT_EQ(scroller.knob().contentSize().height, 95);
    EXPECT_EQ(scroller.groove().position(), (Point{10, 10}));
    EXPECT_EQ(scroller.groove().contentSize(), (sg::Size{1, 180}));

    scroller.setNormValue(1);
    EXPECT_EQ(scroller.knob().position(), (Point{10, 150}));
    scroller.setKnobSize(0.2f);
    EXPECT_FLOAT_EQ(scroller.knob().position().y, 180);  // 200 × (0.1 + 0.8)
    EXPECT_FLOAT_EQ(scroller.knob().contentSize().height, 38);

    scroller.setAnchorPoint({0.5, 0.5});
    EXPECT_EQ(scroller.back().position(), (Point{-10, -100}));
    // A track shorter than the groove's insets gets an empty groove.
    scroller.setContentSize({20, 12});
    EXPECT_EQ(scroller.groove().contentSize().height, 0);
}

TEST(TAVScroller, MapsPositionsOntoItsRange) {
    struct Case {
        float min, max, set;
        bool setsValue;
        float normValue;
    };
    const Case cases[] = {
        {0, 1, -0.2f, false, 0},  {0, 1, 1.7f, false, 1},   {0, 1, 0.3f, false, 0.3f},
        {100, 0, 25, true, 0.75f},  // a reversed range
        {0, 200, 50, true, 0.25f},  {0, 200, 500, true, 1},
        {5, 5, 5, true, 0},  // an empty range puts the knob at the bottom, not at no number
    };
    for (const Case& c : cases) {
        TAVScroller scroller;
        scroller.setMin(c.min);
        scroller.setMax(c.max);
        if (c.setsValue)
            scroller.setValue(c.set);
        else
            scroller.setNormValue(c.set);
        EXPECT_FLOAT_EQ(scroller.normValue(), c.normValue) << c.min << ".." << c.max << " set " << c.set;
        EXPECT_FLOAT_EQ(scroller.value(), c.min + c.normValue * (c.max - c.min));
    }
}

TEST(TAVScroller, ClaimsOnlyTouchesOnTheKnob) {
    ScrollerRig rig;
    for (Point outside : {Point{390, 200}, Point{390, 148}, Point{390, 52}, Point{370, 100}}) {
        rig.tap(outside);  // above, just above, just below and beside the knob
        EXPECT_FALSE(rig.claimed) << outside.x << "," << outside.y;
    }
    rig.scroller->setVisible(false);
    rig.tap({390, 100});
    EXPECT_FALSE(rig.claimed);
    rig.scroller->setVisible(true);

    const uint64_t first = rig.fingers.begin({390, 100});
    EXPECT_TRUE(rig.answer);
    EXPECT_TRUE(rig.scroller->touched());
    EXPECT_EQ(rig.scroller->knob().color(), TAVScroller::kKnobColorHeld);
    const uint64_t second = rig.fingers.begin({385, 110});
    EXPECT_FALSE(rig.answer);  // one finger at a time
    rig.fingers.move(second, {385, 150});
    EXPECT_FALSE(rig.answer);
    rig.fingers.end(second, {385, 150});
    EXPECT_FALSE(rig.answer);
    EXPECT_TRUE(rig.scroller->touched());

    // Held and lifted without moving: nothing changes, no handler.
    rig.scene->dispatchTouch(sg::Touch(first, sg::TouchPhase::Moved, {390, 100}, {390, 100}, 0));
    EXPECT_TRUE(rig.answer);
    rig.fingers.end(first, {390, 100});
    EXPECT_TRUE(rig.answer);
    EXPECT_FALSE(rig.scroller->touched());
    EXPECT_EQ(rig.scroller->knob().color(), TAVScroller::kKnobColorAtRest);
    EXPECT_EQ(rig.scroller->normValue(), 0);
    EXPECT_EQ(rig.handlerCalls, 0);
}

TEST(TAVScroller, DragMovesTheKnobFromWhereMovementBeganAndStopsAtTheEnds) {
    ScrollerRig rig;
    const uint64_t finger = rig.fingers.begin({390, 80});
    // The first movement only sets where the drag is measured from.
    rig.fingers.move(finger, {390, 90});
    EXPECT_TRUE(rig.answer);
    EXPECT_EQ(rig.scroller->normValue(), 0);
    EXPECT_EQ(rig.handlerCalls, 1);
    rig.fingers.move(finger, {390, 140});  // 50 up: the knob's centre to 100
    EXPECT_FLOAT_EQ(rig.scroller->normValue(), 0.5f);
    EXPECT_FLOAT_EQ(rig.scroller->knob().position().y, 100);
    rig.fingers.move(finger, {390, 290});  // far beyond the top
    EXPECT_EQ(rig.scroller->normValue(), 1);
    rig.fingers.move(finger, {390, 295});
    EXPECT_EQ(rig.scroller->normValue(), 1);
    EXPECT_EQ(rig.handlerCalls, 4);  // every step, also at the end stop
    rig.fingers.move(finger, {390, -200});  // far beyond the bottom
    EXPECT_EQ(rig.scroller->normValue(), 0);
    EXPECT_EQ(rig.handlerCalls, 5);
    rig.fingers.end(finger, {390, -200});

    // Setting the position by code never calls the handler.
    rig.scroller->setNormValue(0.4f);
    rig.scroller->setValue(0.9f);
    rig.scroller->setKnobSize(0.3f);
    EXPECT_EQ(rig.handlerCalls, 5);
}

}  // namespace
}  // namespace tonvaro
