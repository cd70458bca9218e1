/*
 * Copies a frame's rectangle out of its texture into a surface of its own, once, and keeps it for
 * later calls.
 */
#include "platform/sg/SpriteFrame.h"

#include <cmath>

namespace tonvaro::sg {

cairo_surface_t* SpriteFrame::regionSurface() const {
    if (region_ || !texture) return region_.get();
    int x = int(std::lround(pixelRect.minX())), y = int(std::lround(pixelRect.minY()));
    int w = int(std::lround(pixelRect.size.width)), h = int(std::lround(pixelRect.size.height));
    if (w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The negative offset brings texture pixel (x, y) to the copy's (0, 0).
    cairo_set_source_surface(cr, texture->surface(), -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    // region_ owns the copy, so callers must not destroy the returned pointer.
    region_.reset(copy, cairo_surface_destroy);
    return copy;
}

}  // namespace tonvaro::sg
