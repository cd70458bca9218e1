#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace tonvaro {

// The Launchpad's screen saver: after about five minutes of a stopped engine
// the grid scrolls the product's name in one colour, a new colour at each
// pass; it ends when the engine plays, the setting goes off or a button is
// pressed (input within half a second after that is ignored, so that the
// waking press does nothing else).
class LaunchPadScreenSaver {
public:
    static constexpr int kIdleFrames = 8911;  // about five minutes at 30 frames a second
    static constexpr int kRows = 8, kColumns = 38;
    static constexpr int kFramesPerColumn = 3, kStepsPerPass = 48;
    static constexpr double kWakeSeconds = 0.5;

    using Leds = std::array<uint16_t, 128>;

    explicit LaunchPadScreenSaver(uint32_t seed = std::random_device{}()) : random_(seed) {}

    // One frame: counts idle frames, starts and ends the saver and draws it
    // into the LEDs (all dark but the lit cells). True while it runs: the
    // frame shows nothing else.
    bool frame(bool enginePlays, bool enabled, double now, Leds& leds);
    // A button was pressed or released at `now`: the idle count starts
    // again. True when the input is taken by the saver (it ends it, or it
    // came right after the end) and must do nothing else.
    bool input(double now);
    bool running() const { return running_; }
    int color() const { return color_; }
    // Whether the bitmap's cell is lit.
    static bool lit(int row, int column);

private:
    void start(Leds& leds);
    void stop(double now, Leds& leds);
    void draw(Leds& leds) const;

    std::minstd_rand random_;
    bool running_ = false;
    int idleFrames_ = 0, frames_ = 0, step_ = 0, color_ = 5;
    double exitTime_ = -1e9;
};

}  // namespace tonvaro
