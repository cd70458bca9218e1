#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace tonvaro {

// The value a knob of `type` shows after a reset to `value`: as it is for a
// continuous knob (0), cut to a whole number for an integer knob (1); other
// types keep what they show.
inline std::optional<float> shownResetValue(int32_t type, float value) {
    if (type == 0) return value;
    if (type == 1) return std::trunc(value);
    return std::nullopt;
}

}  // namespace tonvaro
