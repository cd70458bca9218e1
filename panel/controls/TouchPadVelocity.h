#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParam.h"

namespace tonvaro {

// The velocity a touch pad note plays `part` with: the touch's height `y`
// (0 to 1) when the part uses pad velocity, else the part's own velocity;
// never 0, which would end the note instead of playing it.
inline int32_t touchPadVelocity(const QBDSP& e, int32_t part, double y) {
    const bool padVelocity = e.getParameter(partParamAddress(part, kPartPadVelocity)) != 0;
    const auto velocity = padVelocity ? int32_t(y * 127) : int32_t(e.getParameter(partParamAddress(part, kPartVelocity)));
    return std::clamp(velocity, 1, 127);
}

}  // namespace tonvaro
