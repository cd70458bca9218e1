#pragma once

#include <array>

#include "platform/sg/Color.h"

namespace tonvaro {

// The two process-wide part palettes, indexed by a part's colour (part
// parameter 26, 1..9); entry 0 is the unlit colour.
constexpr int kPadColorCount = 10;
using PadColorTable = std::array<sg::Color, kPadColorCount>;

// The dark (drum) look of the pads, the screen and the exports.
const PadColorTable& partColors();
// The white look of the pads: the same hues, most of them brightened so
// they read on a white surface.
const PadColorTable& padColorsWhite();

}  // namespace tonvaro
