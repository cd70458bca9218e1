/*
 * Checks how a pad claims a finger and follows it. begin() accepts a touch inside the area and
 * returns its position as fractions across it; from then on move() and end() answer only to that
 * finger. Leaving the area drops the finger and calls the given callback, after which the pad
 * needs a new begin().
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "panel/controls/PadTouch.h"

namespace tonvaro {
namespace {

// An area 80 points square, centred on the pad, as the app's pad has it.
constexpr PadArea kCentred{{-40, -40}, 80, 80};
// One whose lower left corner is lower than the centred one's, as the
// plug-in's base sprite's anchor puts it.
constexpr PadArea kLowered{{-40, -41}, 80, 80};

TEST(PadTouch, EdgesAndTheMeasureFollowTheBuildsRules) {
    struct Case {
        const char* what;
        PadTouchRules rules;
        PadArea area;
        ScreenPoint at;
        std::optional<ScreenPoint> across;
    };
    const PadTouchRules closedFromCentre{true, true}, halfOpenFromCorner{false, false};
    for (const Case& c : {
             // The area is 80 wide, so x 40 is its right edge and gives 1 when edges are closed,
             // but is refused when half open; the left edge at -40 gives 0. The lowered area
             // starts at y -41, so measuring from its corner makes -41 give 0, while measuring
             // from the centre still gives 0.5 at y 0.
             Case{"centre", closedFromCentre, kCentred, {0, 0}, ScreenPoint{0.5, 0.5}},
             Case{"right edge taken", closedFromCentre, kCentred, {40, 0}, ScreenPoint{1, 0.5}},
             Case{"top edge taken", closedFromCentre, kCentred, {0, 40}, ScreenPoint{0.5, 1}},
             Case{"right edge refused", halfOpenFromCorner, kCentred, {40, 0}, std::nullopt},
             Case{"left edge taken", halfOpenFromCorner, kCentred, {-40, 0}, ScreenPoint{0, 0.5}},
             Case{"below the area", closedFromCentre, kCentred, {0, -40.5}, std::nullopt},
             Case{"from the lowered corner", halfOpenFromCorner, kLowered, {0, -41}, ScreenPoint{0.5, 0}},
             Case{"from the centre whatever the corner", closedFromCentre, kLowered, {0, 0}, ScreenPoint{0.5, 0.5}},
         }) {
        PadTouch touch(c.rules);
        EXPECT_EQ(touch.begin({1, c.at}, c.area), c.across) << c.what;
        EXPECT_EQ(touch.touched(), c.across.has_value()) << c.what;
    }
}

TEST(PadTouch, FollowsOneFingerUntilItLiftsOrSlidesOffOnce) {
    PadTouch touch({});
    int letGo = 0;
    const auto moved = [&](uint64_t finger, ScreenPoint at) {
        // The callback counts, so a second call for the same slide off would show.
        return touch.move({finger, at}, kCentred, [&] { ++letGo; });
    };
    ASSERT_TRUE(touch.begin({7, {0, 0}}, kCentred));
    EXPECT_FALSE(touch.begin({8, {1, 1}}, kCentred)) << "a second finger";
    EXPECT_FALSE(moved(8, {1, 1}));
    EXPECT_FALSE(touch.end(8));
    EXPECT_TRUE(moved(7, {30, 30}));
    EXPECT_EQ(letGo, 0);
    EXPECT_FALSE(moved(7, {50, 30})) << "slid off";
    EXPECT_EQ(letGo, 1);
    // Coming back inside does not revive the touch: finger 7 was forgotten when it left.
    EXPECT_FALSE(moved(7, {30, 30})) << "let go for good";
    EXPECT_EQ(letGo, 1);
    EXPECT_FALSE(touch.end(7)) << "its lift after the slide off";
    EXPECT_FALSE(touch.release());

    ASSERT_TRUE(touch.begin({9, {0, 0}}, kCentred));
    EXPECT_TRUE(touch.release());
    // release() has already given finger 9 up, so its later lift is not reported a second time.
    EXPECT_FALSE(touch.end(9));
}

}  // namespace
}  // namespace tonvaro
