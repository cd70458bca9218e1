#pragma once

#include <string_view>
#include <vector>

#include "platform/sg/Geometry.h"

namespace tonvaro::sg {

// Sheet property lists write rectangles as "{{x,y},{w,h}}" and points and
// sizes as "{x,y}". Reading is lenient: braces are dropped, the rest is split
// at commas, and each piece reads as the longest number it starts with after
// white space, or 0. Missing pieces read as 0, extra ones are ignored.
std::vector<double> numbersFromSheetText(std::string_view text, std::size_t count);
Rect rectFromSheetText(std::string_view text);
Point pointFromSheetText(std::string_view text);
Size sizeFromSheetText(std::string_view text);

}  // namespace tonvaro::sg
