#include <gtest/gtest.h>

#include "app/engine/BackgroundTimer.h"

// The background timer: the output rests after 10, 20 or 30 minutes played
// in the background, counted by the render thread's callbacks.
namespace tonvaro {
namespace {

constexpr double kRate = 48000;
constexpr uint32_t kPeriod = 4096;

// Callbacks until the timer runs out (0 when it has not after an hour).
int callbacksUntilUp(BackgroundTimer& timer, int32_t setting) {
    const int hour = int(3600 * kRate / kPeriod);
    for (int n = 1; n <= hour; ++n)
        if (timer.rendered(kPeriod, kRate, setting)) return n;
    return 0;
}

TEST(BackgroundTimer, RunsOutAfterItsMinutesInTheBackgroundOnly) {
    struct Case {
        int32_t setting;
        double minutes;  // 0: never
    };
    for (const Case c : {Case{0, 0}, Case{1, 10}, Case{2, 20}, Case{3, 30}}) {
        SCOPED_TRACE(c.setting);
        BackgroundTimer timer;
        EXPECT_EQ(callbacksUntilUp(timer, c.setting), 0) << "in the foreground it never runs out";
        timer.setInForeground(false);
        const int callbacks = callbacksUntilUp(timer, c.setting);
        if (c.minutes == 0) {
            EXPECT_EQ(callbacks, 0);
            continue;
        }
        // Looked at every 1001 callbacks: up to that much late, never early.
        const double minutes = callbacks * kPeriod / kRate / 60;
        EXPECT_GT(minutes, c.minutes);
        EXPECT_LT(minutes, c.minutes + 1001 * kPeriod / kRate / 60);
    }
}

TEST(BackgroundTimer, ActivityAndComingBackStartTheCountAgain) {
    BackgroundTimer timer;
    timer.setInForeground(false);
    const int full = callbacksUntilUp(timer, 1);
    ASSERT_GT(full, 0);
    // MIDI input halfway: the ten minutes start again from there.
    for (int n = 0; n < full / 2; ++n) timer.rendered(kPeriod, kRate, 1);
    timer.reset();
    int more = 0;
    while (!timer.rendered(kPeriod, kRate, 1)) ++more;
    EXPECT_GT(more, full / 2 + 1001 / 2);
    timer.setInForeground(true);
    timer.setInForeground(false);
    EXPECT_GE(callbacksUntilUp(timer, 1), full - 1001);
}

}  // namespace
}  // namespace tonvaro
