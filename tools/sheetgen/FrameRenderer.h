#pragma once

#include <string>

#include "tools/sheetgen/Frame.h"
#include "tools/sheetgen/Surface.h"

namespace tonvaro::sheetgen {

// Draws the frame on its own transparent ARGB surface of width × scale by
// height × scale pixels. A cairo error while drawing is reported in `error`
// and gives a null surface.
SurfacePtr renderFrame(const Frame& frame, int scale, std::string* error);

}  // namespace tonvaro::sheetgen
