#pragma once

#include <cstdint>

#include "platform/rt.h"

namespace tonvaro::hosttime {

// Host time: ticks of the monotonic clock, as host MIDI and render time stamps
// carry them. One tick is one nanosecond.
inline constexpr double kTicksPerSecond = 1e9;

// The current host time in ticks.
TONVARO_RT uint64_t now();

// Host-clock ticks per second (the engine's secondsToHostTime factor).
inline constexpr double secondsToHostTime() { return kTicksPerSecond; }

// Wall-clock time in seconds (with fractions) since 2001-01-01 00:00:00 UTC,
// the reference date of stored dates.
TONVARO_RT double absoluteTime();

// Seconds between the Unix epoch and the absolute-time reference date.
inline constexpr double kAbsoluteTimeEpochOffset = 978307200.0;

}  // namespace tonvaro::hosttime
