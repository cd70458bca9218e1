/*
 * Checks the tap series that resets a control on the second quick tap and restores it on the
 * third. The caller keeps the time and the count, and touchDown() must come before each release(),
 * which returns the step to take.
 */
#include "panel/controls/QuickTaps.h"

#include <gtest/gtest.h>

namespace tonvaro {
namespace {

using quicktaps::Step;

// Each touch: down at `down`, up at `up`; the step the release gives.
struct Touch {
    double down, up;
    Step step;
};

TEST(QuickTaps, SecondResetsThirdRestoresAndLateOrLongTouchesStartAgain) {
    struct Case {
        const char* what;
        std::vector<Touch> touches;
    };
    const Case cases[] = {
        {"three quick taps, then a fourth starts anew",
         {{0, 0.05, Step::None}, {0.1, 0.15, Step::Reset}, {0.2, 0.25, Step::RestoreAndLearn},
          {0.3, 0.35, Step::None}}},
        {"a long hold is no tap", {{0, 0.05, Step::None}, {0.1, 0.3, Step::None}, {0.35, 0.4, Step::None}}},
        {"a late touch starts a new series",
         {{0, 0.05, Step::None}, {0.5, 0.55, Step::None}, {0.6, 0.65, Step::Reset}}},
    };
    for (const Case& c : cases) {
        // Both live across one case's touches, since the series is carried in them. A hold of 0.2,
        // from 0.1 to 0.3, clears it, so the tap at 0.35 counts as a first one.
        double tapTime = -1;
        int32_t count = 0;
        for (const Touch& t : c.touches) {
            quicktaps::touchDown(tapTime, count, t.down);
            EXPECT_EQ(quicktaps::release(tapTime, count, t.up, true), t.step) << c.what << " at " << t.down;
        }
    }
}

TEST(QuickTaps, ADragBeyondTheSlopOrAnUncountedControlEndsTheSeries) {
    double tapTime = -1;
    int32_t count = 0;
    quicktaps::touchDown(tapTime, count, 0);
    quicktaps::release(tapTime, count, 0.05, true);
    quicktaps::touchDown(tapTime, count, 0.1);
    quicktaps::dragged(count, 6);
    // A drag of 6 keeps the tap already counted; -7 is judged by its size and clears it.
    EXPECT_EQ(count, 1);
    quicktaps::dragged(count, -7);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(quicktaps::release(tapTime, count, 0.15, false), Step::None);
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace tonvaro
