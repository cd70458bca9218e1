#pragma once

#include <cstdint>

namespace tonvaro::endless {

// Absolute encoder values faster than this apart are only remembered.
inline constexpr double kMinInterval = 1.0 / 120.0;

// The steps an absolute encoder value moves an endless knob: the difference
// from the previous value, or 0 when it came too soon after it (it then only
// becomes the reference) or repeats it (nothing changes at all).
inline int32_t absoluteSteps(int32_t value, int32_t& previous, double& lastTime, double now) {
    if (value == previous) return 0;
    const int32_t steps = now - lastTime >= kMinInterval ? value - previous : 0;
    lastTime = now;
    previous = value;
    return steps;
}

// How far one MIDI encoder step turns an endless knob, in normalised value.
inline constexpr float kMidiStep = 0.018f;

// Turns an endless knob by MIDI encoder steps and hands the steps to
// `report`, the knob's own way of passing them on; no steps change nothing.
template <class Knob, class Report>
void turnByMidiSteps(Knob& knob, int32_t steps, Report&& report) {
    if (steps == 0) return;
    knob.setNormValue(knob.normValue() + steps * kMidiStep);
    report(steps);
}

}  // namespace tonvaro::endless
