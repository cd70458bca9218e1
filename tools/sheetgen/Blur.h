#pragma once

#include <cairo.h>

#include <functional>

#include "tools/sheetgen/Frame.h"
#include "tools/sheetgen/Paint.h"

namespace tonvaro::sheetgen {

// Draws the coverage that `shape` paints (in the canvas's current user space,
// any source) blurred by about `spread` points and paints it in `colour`:
// soft shadows and glows.
void paintBlurred(const Canvas& canvas, double spread, Rgba colour,
                  const std::function<void(cairo_t*)>& shape);

// Blurs an 8-bit coverage buffer in place with three box passes per axis,
// which come close to a Gaussian of standard deviation `sigma` pixels.
void blurCoverage(unsigned char* data, int width, int height, int stride, double sigma);

}  // namespace tonvaro::sheetgen
