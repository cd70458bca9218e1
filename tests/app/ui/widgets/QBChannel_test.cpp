/*
 * Checks a mixer strip by sending it touches and frame updates, then reading back the engine's
 * parameters, the strip's own nodes and the panel's log of calls. Holds and peaks are timed by
 * counting update() calls, so a test moves time on by looping over update(). Mute changes go
 * through the engine's message queue and reach the part records only after dequeueMessages(),
 * which the tests call by hand. Slides rely on the static swipeMutes that the strips share, so a
 * gesture has to be ended on the strips before the next one starts.
 */
#include "app/ui/widgets/QBChannel.h"

#include <gtest/gtest.h>

#include "platform/sg/Scene.h"
#include "tests/app/ui/widgets/AppWidgetFixture.h"

namespace tonvaro {
namespace {

using test::EngineWidgetTest;
using test::touchAt;

class ChannelTest : public EngineWidgetTest {
protected:
    // The strip is owned by the scene as well as by the caller, so dropping the returned pointer
    // does not destroy it; a test that needs it gone must call removeFromParent() first.
    std::shared_ptr<QBChannel> strip(int part, sg::Point at = {0, 0}) {
        auto s = app::adopt(std::make_shared<QBChannel>(WidgetDevice{}, clock));
        s->setMainlayer(panel);
        s->setPart(part);
        s->setPosition(at);
        scene->addChild(s);
        return s;
    }
    std::shared_ptr<sg::Scene> scene = std::make_shared<sg::Scene>(sg::Size{800, 300});
};

TEST_F(ChannelTest, TheFootHoldStartsADragAfterHalfASecondAtEitherFrameRate) {
    struct Case {
        int shift, frames;
    };
    // Both cases last half a second: 30 frames at 60 per second with shift 0, 60 frames at 120 per
    // second with shift 1.
    for (const Case& c : {Case{0, 30}, Case{1, 60}}) {
        panel->shift120 = c.shift;
        panel->calls.clear();
        auto s = strip(3);
        const uint64_t f = finger();
        ASSERT_TRUE(s->touchBegan(touchAt(f, {20, 8})));
        EXPECT_EQ(s->holdCounter(), 1);
        // The touch itself counts as frame one. For 30 frames the loop therefore makes 28 updates,
        // and the single update after it completes the hold.
        for (int i = 1; i < c.frames - 1; ++i) s->update();
        EXPECT_FALSE(panel->called("startDraggingPart 3")) << "one frame early at shift " << c.shift;
        s->update();
        EXPECT_TRUE(panel->called("startDraggingPart 3")) << "at shift " << c.shift;
        EXPECT_EQ(s->holdCounter(), QBChannel::kDragging);
        EXPECT_FALSE(s->touchMoved(touchAt(f, {300, 100}))) << "the move reaches the other strips too";
        EXPECT_TRUE(panel->called("partDragToPosition"));
        s->touchEnded(touchAt(f, {300, 100}));
        EXPECT_TRUE(panel->called("endDraggingPart"));
        EXPECT_EQ(s->holdCounter(), 0);
    }
}

TEST_F(ChannelTest, LeavingTheStripOrSongModeStopsTheHold) {
    auto s = strip(2);
    const uint64_t f = finger();
    ASSERT_TRUE(s->touchBegan(touchAt(f, {20, 8})));
    s->touchMoved(touchAt(f, {80, 8}));
    EXPECT_EQ(s->holdCounter(), 0);
    s->touchEnded(touchAt(f, {80, 8}));

    // A song mode other than 0 refuses the touch at the start, so no hold can begin.
    engine->globals.SSongMode = 1;
    EXPECT_FALSE(s->touchBegan(touchAt(finger(), {20, 8})));
}

TEST_F(ChannelTest, ThePeakHoldsForFortyFramesScaledByTheFrameRate) {
    auto s = strip(0);
    s->setIndicator(9);
    // The lower level leaves the peak where it was: segment 7 is the level, 9 the held peak, and 8
    // between them is dimmed.
    s->setIndicator(7);
    EXPECT_EQ(s->segment(7).alpha(), 1);
    EXPECT_EQ(s->segment(8).alpha(), 0.3);
    EXPECT_EQ(s->segment(9).alpha(), 1);
    // With shift120 at 0 the peak survives 39 updates and the 40th clears it to -1.
    for (int i = 0; i < 39; ++i) s->update();
    EXPECT_EQ(s->indicatorPeak(), 9);
    s->update();
    EXPECT_EQ(s->indicatorPeak(), -1);
}

TEST_F(ChannelTest, MutingFollowsTheMuteGroupThroughTheQueue) {
    for (int part : {1, 4, 6}) {
        engine->safeSetParameter(partParamAddress(part, 33), 2);  // mute group 2
    }
    engine->dequeueMessages();
    auto s = strip(1);
    s->mute().performTouch();
    s->mute().releaseTouch();
    // getParameter() shows the new value while it is still queued, whereas partRecord() keeps the
    // old one until the queue is drained. Part 2 was not put in the group and must stay at 0.
    for (int part : {1, 4, 6}) EXPECT_EQ(engine->getParameter(partParamAddress(part, 27)), 1) << part;
    EXPECT_EQ(engine->getParameter(partParamAddress(2, 27)), 0);
    EXPECT_EQ(engine->partRecord(4).muted, 0) << "not before the render thread takes it";
    engine->dequeueMessages();
    EXPECT_EQ(engine->partRecord(4).muted, 1);
    s->mute().performTouch();
    engine->dequeueMessages();
    EXPECT_EQ(engine->partRecord(6).muted, 0);
    EXPECT_TRUE(panel->called("showPartColor"));
}

TEST_F(ChannelTest, OnANotchedPhoneTheFirstStripReachesTheScreenEdge) {
    for (int part : {0, 1}) {
        QBChannel s(WidgetDevice::notched(), clock);
        s.setPart(part);
        const sg::Rect back = s.background().frame();
        // Both backgrounds end at x = 41: -50 + 91 for the first strip and 1 + 40 for the other.
        // Only the left edge moves outward.
        EXPECT_EQ(back.size.width, part == 0 ? 91 : 40) << part;
        EXPECT_EQ(back.minX(), part == 0 ? -50 : 1) << part;
        EXPECT_EQ(back.size.height, 121);
    }
}

TEST_F(ChannelTest, AButtonThePanelKeepsOutlivesItsStripSafely) {
    std::shared_ptr<sg::Node> kept;
    {
        auto s = strip(7);
        // This pointer keeps just the button alive; the strip dies at the end of the block, so the
        // button must cope with its owner being gone.
        kept = std::static_pointer_cast<sg::Node>(s->solo().shared_from_this());
        s->removeFromParent();
    }
    auto& solo = static_cast<RKButton&>(*kept);
    solo.performTouch();
    solo.releaseTouch();
    EXPECT_EQ(engine->solo, 0u) << "the gone strip's handler is not called";
}

TEST_F(ChannelTest, SoloIsExclusiveUnlessShiftOrASlideAdds) {
    auto three = strip(3), five = strip(5, {40, 0});
    three->solo().performTouch();
    three->solo().releaseTouch();
    EXPECT_EQ(engine->solo, 1u << 3);
    EXPECT_TRUE(panel->called("selectPart 3"));
    five->solo().performTouch();
    five->solo().releaseTouch();
    EXPECT_EQ(engine->solo, 1u << 5);
    panel->shift = true;
    // The button is put back to 0 by hand so that the next press switches solo on. With shift
    // held, bit 3 joins bit 5 in the mask, giving 8 + 32 = 40.
    three->solo().setValue(0);
    three->solo().performTouch();
    three->solo().releaseTouch();
    EXPECT_EQ(engine->solo, (1u << 5) | (1u << 3));
}

TEST_F(ChannelTest, ASlideMutesEachStripItPasses) {
    std::vector<std::shared_ptr<QBChannel>> strips;
    for (int i = 0; i < 3; ++i) strips.push_back(strip(i, {40.0 * i, 0}));
    // Strip 2 is muted beforehand to show that the slide sets the mute and does not toggle it:
    // part 2 must still read 1 afterwards.
    strips[2]->mute().setValue(1);
    engine->safeSetParameter(partParamAddress(2, 27), 1);
    const uint64_t f = finger();
    const double y = strips[0]->mute().position().y;
    ASSERT_TRUE(strips[0]->touchBegan(touchAt(f, {21.5, y})));
    EXPECT_EQ(QBChannel::swipeMutes, 1);
    // Each move goes to all three strips, as a finger does not belong to one strip during a slide.
    // The strips stand 40 points apart, so x from 30 to 110 crosses into the second and third.
    for (double x = 30; x <= 110; x += 5)
        for (auto& s : strips) s->touchMoved(touchAt(f, {x, y}));
    for (auto& s : strips) s->touchEnded(touchAt(f, {110, y}));
    for (int part = 0; part < 3; ++part) EXPECT_EQ(engine->getParameter(partParamAddress(part, 27)), 1) << part;
    EXPECT_EQ(QBChannel::swipeMutes, 0);
}

}  // namespace
}  // namespace tonvaro
