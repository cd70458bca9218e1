/*
 * Bends the knob travel through an arcsine and back through the matching sine; the slope is
 * gentlest at 0.5, which maps to itself.
 */
#include "panel/PitchKnobShape.h"

#include <algorithm>
#include <cmath>

namespace tonvaro {
namespace {
// asin(0.92) is about 1.168, half of kCurve, so positions 0 and 1 land on values 0 and 1.
constexpr float kSpan = 1.84f, kOffset = 0.92f, kCurve = 2.336f;
}

float pitchKnobShape(float position) {
    const float v = std::asin(position * kSpan - kOffset) / kCurve + 0.5f;
    return std::clamp(v, 0.0f, 1.0f);
}

float pitchKnobInverseShape(float value) { return (std::sin((value - 0.5f) * kCurve) + kOffset) / kSpan; }

}  // namespace tonvaro
