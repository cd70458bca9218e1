#pragma once

#include "engine/core/one_part_param.h"
#include "platform/rt.h"

namespace tonvaro {

// How fast a part's control value glides toward a new target: at the given
// rate, except right after a stepped automation moved to a new step, which
// jumps almost at once so that the step is heard as a step.
inline constexpr float kSteppedGlideRate = 10.0f;

TONVARO_RT inline float glideRate(const one_part_param& part, float rate) {
    return part.steppedChange ? kSteppedGlideRate : rate;
}

}  // namespace tonvaro
