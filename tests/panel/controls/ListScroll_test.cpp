/*
 * Checks how a list follows a finger, where it comes to rest and when a drag turns sideways.
 * begin() records the start, and each move() judges the finger against it and reports what kind of
 * movement it is, with an offset while the rows scroll. Rules chooses between whole and fractional
 * points, separately for dragging and for the settling bound, so most cases run under both
 * settings.
 */
#include <gtest/gtest.h>

#include "panel/controls/ListScroll.h"

namespace tonvaro::list {
namespace {

using Scroll = ListScroll<double>;
constexpr Scroll::Rules kWholeDrag{.wholeDragOffsets = true, .wholeSettleBounds = false};
constexpr Scroll::Rules kWholeSettle{.wholeDragOffsets = false, .wholeSettleBounds = true};

// A vertical drag set up at y 20 (the first move past the threshold), rows
// at offset 0 in a range of 40; then a move to `y`.
double offsetAfterDragTo(Scroll::Rules rules, double y) {
    Scroll scroll(rules);
    scroll.begin({0, 0}, {0, 0}, 0);
    // This first move only sets the reference: offsets are then measured from y 20, not from the
    // touch at 0.
    EXPECT_EQ(scroll.move(20, {0, 20}, 0, 40).move, Scroll::Move::Scrolls);
    const Scroll::MoveStep step = scroll.move(y, {0, y}, 0, 40);
    EXPECT_EQ(step.move, Scroll::Move::Scrolls);
    return step.offset;
}

TEST(ListScroll, RowsFollowBeyondTheEndsAtHalfSpeedInEachBuildsSteps) {
    struct Case {
        const char* what;
        Scroll::Rules rules;
        double y, offset;
    };
    // At y 30.5 the finger is 10.5 past the reference, cut to 10 in whole points. At -11 it is
    // -31, halved to -15.5 beyond the top and cut toward zero to -15. At 81 it is 61, which is 21
    // past the end at 40, so half of that is added: 50.5, or 50.
    for (const Case& c : {Case{"inside, whole points", kWholeDrag, 30.5, 10},
                          Case{"inside, fractions", kWholeSettle, 30.5, 10.5},
                          Case{"above the top, whole points", kWholeDrag, -11, -15},
                          Case{"above the top, fractions", kWholeSettle, -11, -15.5},
                          Case{"past the end, whole points", kWholeDrag, 81, 50},
                          Case{"past the end, fractions", kWholeSettle, 81, 50.5}}) {
        EXPECT_EQ(offsetAfterDragTo(c.rules, c.y), c.offset) << c.what;
    }
}

TEST(ListScroll, ATopAlignedListSettlesWithinItsRangeInEachBuildsBounds) {
    const ListLayout<double> topAligned{.centered = false, .centerIfFew = false, .tableH = 100};
    const ListLayout<double> centred{.centered = true, .centerIfFew = false, .tableH = 100};
    const auto noMiddle = [] { return 0.0; };
    struct Case {
        const char* what;
        Scroll::Rules rules;
        const ListLayout<double>* layout;
        double aim, target;
    };
    // The range ends at 40.5, which the whole bound lowers to 40. An aim inside the range loses
    // its fraction even with the exact bound. The centred list settles at 42, past the range,
    // under either rule.
    for (const Case& c : {Case{"beyond the end, exact bound", kWholeDrag, &topAligned, 100, 40.5},
                          Case{"beyond the end, whole bound", kWholeSettle, &topAligned, 100, 40},
                          Case{"above the top", kWholeSettle, &topAligned, -7.5, 0},
                          Case{"inside, cut to a whole point", kWholeDrag, &topAligned, 20.7, 20},
                          Case{"centred list past its end", kWholeDrag, &centred, 100, 42},
                          Case{"centred list past its end, whole bound", kWholeSettle, &centred, 100, 42}}) {
        const Scroll scroll(c.rules);
        EXPECT_EQ(scroll.settleTarget(c.aim, *c.layout, 2, 40.5, 8, 200, noMiddle), c.target) << c.what;
    }
}

TEST(ListScroll, ASidewaysDragStartsPastItsThresholdAndRulesOutTheTap) {
    Scroll scroll(kWholeDrag);
    scroll.begin({0, 0}, {100, 0}, 0);
    EXPECT_EQ(scroll.move(0, {135, 0}, 0, 40).move, Scroll::Move::Follows) << "35 points is not yet past";
    // The parent x has moved from 100 to 136, one point past the threshold of 35, and from here
    // the drag stays sideways even when y later moves further than x.
    EXPECT_EQ(scroll.move(0, {136, 10}, 0, 40).move, Scroll::Move::SidewaysStarted);
    EXPECT_EQ(scroll.tapStartParent.x, 135) << "the swipe counts from the threshold";
    EXPECT_EQ(scroll.move(0, {100, 60}, 0, 40).move, Scroll::Move::Sideways) << "never turns vertical";
    EXPECT_FALSE(scroll.isTap({0, 0}));
    // The first value must exceed the second in magnitude to give a direction, and the result has
    // the opposite sign; 45 against 50 gives none.
    EXPECT_EQ(Scroll::swipeDirection(-36, 35), 1);
    EXPECT_EQ(Scroll::swipeDirection(36, 35), -1);
    EXPECT_EQ(Scroll::swipeDirection(-45, 50), 0);
}

}  // namespace
}  // namespace tonvaro::list
