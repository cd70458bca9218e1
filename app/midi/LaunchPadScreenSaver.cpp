/*
 * Counts frames while the engine is stopped and, past a limit, takes over the caller's LED array
 * to scroll a bitmap until playback, the setting or a button ends it. Apart from the wake window,
 * which uses seconds, timing is counted in calls of frame(), so it needs one call per display
 * frame. Both input() and stop() record the exit time, so presses just after either ending are
 * swallowed.
 */
#include "app/midi/LaunchPadScreenSaver.h"

namespace tonvaro {

namespace {

// The product's name, eight rows from the top, scrolled across the grid.
constexpr const char* kBitmap[LaunchPadScreenSaver::kRows] = {
    "                                      ",
    "####  ##  #  # #  #  ##  ###   ##     ",
    " ##  #  # ## # #  # #  # #  # #  #    ",
    " ##  #  # ## # #  # #  # #  # #  #    ",
    " ##  #  # # ## #  # #### ###  #  #    ",
    " ##  #  # # ## #  # #  # # #  #  #    ",
    " ##   ##  #  #  ##  #  # #  #  ##     ",
    "                                      ",
};

// Row 0 is the top of the grid: row 0, column 0 gives 81, and row 7, column 7 gives 18.
int gridLed(int row, int column) { return (8 - row) * 10 + column + 1; }

}  // namespace

bool LaunchPadScreenSaver::lit(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return false;
    return kBitmap[row][column] == '#';
}

bool LaunchPadScreenSaver::frame(bool enginePlays, bool enabled, double now, Leds& leds) {
    if (running_) {
        if (enginePlays || !enabled) {
            stop(now, leds);
            return false;
        }
        if (++frames_ % kFramesPerColumn == 0 && ++step_ >= kStepsPerPass) {
            step_ = 0;
            color_ = 3 + int(random_() % 124);  // a new colour at each pass
        }
        draw(leds);
        return true;
    }
    // The count also grows while the saver is disabled, so enabling it after a long idle time
    // starts it on the next frame.
    idleFrames_ = enginePlays ? 0 : idleFrames_ + 1;
    if (idleFrames_ < kIdleFrames || !enabled) return false;
    start(leds);
    return true;
}

bool LaunchPadScreenSaver::input(double now) {
    idleFrames_ = 0;
    if (running_) {
        running_ = false;
        exitTime_ = now;
        return true;
    }
    return now - exitTime_ < kWakeSeconds;
}

void LaunchPadScreenSaver::start(Leds& leds) {
    running_ = true;
    frames_ = step_ = 0;
    color_ = 5 + 4 * int(random_() % 8);
    leds.fill(0);
}

void LaunchPadScreenSaver::stop(double now, Leds& leds) {
    running_ = false;
    idleFrames_ = 0;
    exitTime_ = now;
    leds.fill(0);
}

// Steps run to 47 over 38 columns, so the modulo wraps the window: at step 35 it shows columns 35
// to 37, then 0 to 4.
void LaunchPadScreenSaver::draw(Leds& leds) const {
    leds.fill(0);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < 8; ++column)
            if (lit(row, (step_ + column) % kColumns)) leds[size_t(gridLed(row, column))] = uint16_t(color_);
}

}  // namespace tonvaro
