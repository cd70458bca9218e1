#pragma once

#include "platform/sg/Color.h"

namespace tonvaro {

// The colours a live-set track or clip can carry, by index; a colour given
// as red, green and blue takes the index of the nearest palette entry.
int nearestLiveSetColorIndex(const sg::Color& color);

}  // namespace tonvaro
