#pragma once

#include <cstdint>

namespace tonvaro {

// Quick taps on a value control: a touch released sooner than kSeconds after
// it began. Taps count while each begins sooner than kSeconds after the
// previous one was counted; the second resets the value to its default, the
// third restores it and arms MIDI learn. The caller keeps the two fields
// (`tapTime`, `count`) and the clock.
namespace quicktaps {

inline constexpr double kSeconds = 0.14;
// A drag farther than this (points along the drag axis) is never a tap.
inline constexpr double kSlop = 6;

enum class Step { None, Reset, RestoreAndLearn };

// Touch-down: a late touch starts a new series.
void touchDown(double& tapTime, int32_t& count, double now);
// Release: counts the tap when it was quick (and `counts`), and says what
// the control does.
Step release(double& tapTime, int32_t& count, double now, bool counts);
// A drag beyond the slop ends the series.
void dragged(int32_t& count, double distance);

}  // namespace quicktaps
}  // namespace tonvaro
