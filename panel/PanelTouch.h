#pragma once

#include <cstdint>

#include "panel/ScreenPoint.h"

namespace tonvaro {

// One finger as the shared control logic sees it: the finger's identity,
// stable from touch-down to lift, and where it is in the control's own
// space (points, y up). Each build makes one from its toolkit's touch at the
// widget's entry.
struct PanelTouch {
    uint64_t id = 0;
    ScreenPoint point;
};

}  // namespace tonvaro
