#pragma once

#include <cstdint>

#include "engine/core/QBParam.h"

namespace tonvaro {

// The address a control bound to `parameter` acts on: a part parameter
// (below 64) of the current part unless the binding is locked, any other
// number unchanged; 0 stays unbound. Taken afresh at every use, so a control
// bound to a part parameter follows the current part.
inline QBParam controlAddress(int32_t parameter, bool locked, int32_t curPart) {
    constexpr int32_t kPartParameterSlots = 64;
    constexpr int32_t kPartMask = 15;  // 16 parts
    if (parameter > 0 && parameter < kPartParameterSlots && !locked)
        return partParamAddress(curPart & kPartMask, parameter);
    return QBParam(parameter);
}

}  // namespace tonvaro
