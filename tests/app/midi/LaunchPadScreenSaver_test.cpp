#include "app/midi/LaunchPadScreenSaver.h"

#include <gtest/gtest.h>

// The Launchpad's screen saver: it starts after the idle frames of a stopped
// engine, scrolls its bitmap, and a press or the engine playing ends it.
namespace tonvaro {
namespace {

using Leds = LaunchPadScreenSaver::Leds;

int gridLed(int row, int column) { return (8 - row) * 10 + column + 1; }

// Runs the saver's idle frames up to the one that starts it.
void idleUntilStart(LaunchPadScreenSaver& saver, Leds& leds, double now) {
    for (int i = 1; i < LaunchPadScreenSaver::kIdleFrames; ++i) ASSERT_FALSE(saver.frame(false, true, now, leds));
    ASSERT_TRUE(saver.frame(false, true, now, leds));
}

TEST(LaunchPadScreenSaver, StartsAfterTheIdleFramesAndScrollsTheBitmap) {
    LaunchPadScreenSaver saver(7);
    Leds leds{};
    leds.fill(9);
    idleUntilStart(saver, leds, 100.0);
    EXPECT_TRUE(saver.running());
    const int color = saver.color();
    EXPECT_TRUE(color >= 5 && color <= 33 && (color - 5) % 4 == 0) << color;

    // Each frame shows eight bitmap columns; every third frame moves on one.
    for (int frame = 1; frame <= 9; ++frame) {
        ASSERT_TRUE(saver.frame(false, true, 100.0, leds));
        const int first = frame / LaunchPadScreenSaver::kFramesPerColumn;
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                EXPECT_EQ(leds[size_t(gridLed(row, column))],
                          LaunchPadScreenSaver::lit(row, first + column) ? color : 0)
                    << "frame " << frame << " row " << row << " column " << column;
        EXPECT_EQ(leds[99], 0) << "only the grid is lit";
    }
}

TEST(LaunchPadScreenSaver, EndsByPlayingSettingOrPressAndSwallowsTheWakingInput) {
    struct Case {
        const char* what;
        bool plays, enabled, press;
    } cases[] = {
        {"the engine plays", true, true, false},
        {"the setting goes off", false, false, false},
        {"a button is pressed", false, true, true},
    };
    for (const Case& c : cases) {
        LaunchPadScreenSaver saver(3);
        Leds leds{};
        idleUntilStart(saver, leds, 50.0);
        if (c.press) {
            EXPECT_TRUE(saver.input(50.0)) << c.what << ": the waking press does nothing else";
        } else {
            EXPECT_FALSE(saver.frame(c.plays, c.enabled, 50.0, leds)) << c.what;
        }
        EXPECT_FALSE(saver.running()) << c.what;
        EXPECT_TRUE(saver.input(50.4)) << c.what << ": input right after the end is ignored";
        EXPECT_FALSE(saver.input(50.6)) << c.what;
    }
    // Switched off, it never starts; a playing engine keeps resetting the count.
    LaunchPadScreenSaver off(1);
    Leds leds{};
    for (int i = 0; i < 2 * LaunchPadScreenSaver::kIdleFrames; ++i) ASSERT_FALSE(off.frame(false, false, 1.0, leds));
    LaunchPadScreenSaver playing(1);
    for (int i = 0; i < 2 * LaunchPadScreenSaver::kIdleFrames; ++i)
        ASSERT_FALSE(playing.frame(i % 1000 == 0, true, 1.0, leds));
}

}  // namespace
}  // namespace tonvaro
