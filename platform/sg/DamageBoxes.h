#pragma once

#include <vector>

#include <cairo.h>

namespace tonvaro::sg {

// The boxes a repaint draws for a damaged region: its rectangles, with those
// that lie close together (meters side by side, a row of step lights) taken
// together into one box around them. Each box is one pass over the node
// tree, so a few slightly larger passes cost less than many small ones.
// Boxes never overlap, and together they cover the whole region.
std::vector<cairo_rectangle_int_t> damageBoxes(const cairo_region_t* damage);

}  // namespace tonvaro::sg
