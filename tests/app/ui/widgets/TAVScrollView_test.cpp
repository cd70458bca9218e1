/*
 * Drives a scroll view through flicks, drags and taps on a clock that the tests advance by hand,
 * then checks its position and momentum. Touches move the content first; after the release each
 * update() call stands for one frame of gliding or springing back. The fixture adds a child
 * because an empty view refuses touches, and sets a page of 400 points in a view of 100 so that
 * there is room to scroll.
 */
#include "app/ui/widgets/TAVScrollView.h"

#include <gtest/gtest.h>

#include "tests/app/ui/widgets/AppWidgetFixture.h"

namespace tonvaro {
namespace {

using test::AppWidgetTest;
using test::touchAt;

class ScrollViewTest : public AppWidgetTest {
protected:
    ScrollViewTest() {
        view->setVertical(true);
        view->addInternalChild(app::makeNode());
        view->setPageHeight(400);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) view->update();
    }
    std::shared_ptr<TAVScrollView> view = std::make_shared<TAVScrollView>(100, 100, clock);
};

TEST_F(ScrollViewTest, AFlickGlidesOnLosingThreePercentAFrame) {
    const uint64_t f = finger();
    ASSERT_TRUE(view->touchBegan(touchAt(f, {50, 20})));
    for (int y = 24; y <= 60; y += 4) {
        clock->advance(0.01);
        view->touchMoved(touchAt(f, {50, double(y)}));
    }
    view->touchEnded(touchAt(f, {50, 60}));
    ASSERT_TRUE(view->hasMomentum());
    const double speed = view->momentum().y;
    EXPECT_GT(speed, 0);
    // The position is read after the release, because the drag itself has already moved the
    // content.
    const double before = view->scrollPosition();
    frames(1);
    EXPECT_NEAR(view->scrollPosition(), before + speed, 1e-9);
    EXPECT_NEAR(view->momentum().y, speed * 0.97, 1e-9);
    frames(2000);
    EXPECT_FALSE(view->hasMomentum());
    EXPECT_GT(view->scrollPosition(), before + speed);
    EXPECT_LE(view->scrollPosition(), view->ybound());
}

TEST_F(ScrollViewTest, ADragPastTheTopStretchesAQuarterAndSpringsBack) {
    const uint64_t f = finger();
    ASSERT_TRUE(view->touchBegan(touchAt(f, {50, 50})));
    clock->advance(0.2);
    view->touchMoved(touchAt(f, {50, 50 - 100}));  // content pulled down past 0
    // The finger goes 100 points past the bound and the content follows by a quarter: -100 * 0.25
    // = -25.
    EXPECT_NEAR(view->scrollPosition(), -25, 1e-9);
    clock->advance(0.3);  // the finger rests: no flick
    view->touchEnded(touchAt(f, {50, -50}));
    ASSERT_TRUE(view->hasMomentum());
    // Let go at rest 25 points outside, the content starts back at 8% of the overshoot, 2 points a
    // frame.
    EXPECT_NEAR(view->momentum().y, 25 * 0.08, 1e-9);
    frames(600);
    EXPECT_NEAR(view->scrollPosition(), 0, 0.01) << "back at its bound";

    // Past the lower bound alike.
    view->setScrollPosition(view->ybound());
    const uint64_t g = finger();
    ASSERT_TRUE(view->touchBegan(touchAt(g, {50, 50})));
    view->touchMoved(touchAt(g, {50, 150}));
    EXPECT_NEAR(view->scrollPosition(), view->ybound() + 25, 1e-9);
    clock->advance(0.3);
    view->touchEnded(touchAt(g, {50, 150}));
    frames(600);
    EXPECT_NEAR(view->scrollPosition(), view->ybound(), 0.01);
}

TEST_F(ScrollViewTest, TapsStopTheContentAndAnEmptyViewRefusesTouches) {
    struct Case {
        double distance, seconds;
        bool tap;
    };
    for (const Case& c : {Case{10, 0.3, true}, Case{15, 0.3, false}, Case{10, 0.5, false}}) {
        view->setScrollPosition(100);
        const uint64_t f = finger();
        ASSERT_TRUE(view->touchBegan(touchAt(f, {50, 50})));
        // The move comes 0.01 s before the release, so a touch that is too long or too far for a
        // tap still ends with speed and leaves momentum.
        clock->advance(c.seconds - 0.01);
        view->touchMoved(touchAt(f, {50, 50 + c.distance}));
        clock->advance(0.01);
        view->touchEnded(touchAt(f, {50, 50 + c.distance}));
        EXPECT_EQ(!view->hasMomentum(), c.tap) << c.distance << " points, " << c.seconds << " s";
        // Momentum left by the cases that are no taps must not run on into the next case.
        view->stopScroll();
    }
    view->removeInternalChildren();
    EXPECT_FALSE(view->touchBegan(touchAt(finger(), {50, 50})));
}

TEST_F(ScrollViewTest, CursorLengthFollowsThePage) {
    view->setPageHeight(400);
    // 100 * 100 / 400 = 25; for the page of 10000 the same sum gives 1, so the minimum of 20
    // applies.
    EXPECT_NEAR(view->cursor().contentSize().width, 25, 1e-9);
    view->setPageHeight(10000);
    EXPECT_NEAR(view->cursor().contentSize().width, 20, 1e-9) << "never shorter than its image";
    view->setPageHeight(50);
    EXPECT_EQ(view->ybound(), 0);
}

}  // namespace
}  // namespace tonvaro
