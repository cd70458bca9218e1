#include <gtest/gtest.h>

#include "panel/RenderWatch.h"

namespace tonvaro::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Frames at 60 per second after one render: the 31st frame is the first more
// than half a second later (the 30th sits on the boundary, where rounding
// decides), and the next render brings the unit back.
TEST(RenderWatch, OfflineAfterHalfASecondWithoutRenderAndBackWithTheNextRender) {
    RenderWatch watch;
    const double lastRender = 1000.0;
    for (int frame = 1; frame <= 29; ++frame)
        ASSERT_EQ(watch.check(lastRender + frame * kFrame, lastRender), RenderWatch::Change::None) << frame;
    EXPECT_FALSE(watch.isOffline());

    EXPECT_EQ(watch.check(lastRender + 31 * kFrame, lastRender), RenderWatch::Change::WentOffline);
    EXPECT_TRUE(watch.isOffline());
    EXPECT_EQ(watch.check(lastRender + 90 * kFrame, lastRender), RenderWatch::Change::None);

    const double nextRender = lastRender + 91 * kFrame;
    EXPECT_EQ(watch.check(nextRender + 0.001, nextRender), RenderWatch::Change::CameBack);
    EXPECT_FALSE(watch.isOffline());
    EXPECT_EQ(watch.check(nextRender + kFrame, nextRender), RenderWatch::Change::None);
}

TEST(RenderWatch, NeverRenderedUnitGoesOfflineOnTheFirstFrame) {
    RenderWatch watch;
    EXPECT_EQ(watch.check(5000.0, 0.0), RenderWatch::Change::WentOffline);
}

}  // namespace
}  // namespace tonvaro::test
