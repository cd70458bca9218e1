#pragma once

#include <cmath>

#include <cairo.h>

#include "platform/sg/Image.h"

namespace tonvaro::sg {

// Puts a rendered scene image on a window's pixels: the rectangles a render
// repainted are copied, scaled by the window's pixels per image pixel.
class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;
    // Shows the damaged rectangles of the image (in image pixels).
    virtual void show(const Image& image, const cairo_region_t* damage) = 0;
    // The window's pixels as shown.
    virtual Image screenshot() const = 0;
};

// The window pixels an image rectangle covers at `scale` window pixels per
// image pixel: every window pixel it touches.
inline cairo_rectangle_int_t windowRectangle(const cairo_rectangle_int_t& r, double scale) {
    const int x0 = int(std::floor(r.x * scale)), y0 = int(std::floor(r.y * scale));
    return {x0, y0, int(std::ceil((r.x + r.width) * scale)) - x0, int(std::ceil((r.y + r.height) * scale)) - y0};
}

}  // namespace tonvaro::sg
