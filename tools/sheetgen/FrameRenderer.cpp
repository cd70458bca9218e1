/*
 * Turns a frame's draw callback, written in points, into pixels on a fresh surface.
 */
#include "tools/sheetgen/FrameRenderer.h"

namespace tonvaro::sheetgen {

SurfacePtr renderFrame(const Frame& frame, int scale, std::string* error) {
    int pixelWidth = frame.width * scale;
    int pixelHeight = frame.height * scale;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight));
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale, scale);
    frame.draw(Canvas{cr, double(scale), pixelWidth, pixelHeight});
    // Cairo errors stick to the context, a failed surface creation included, so one check after
    // drawing is enough, but it must come before cairo_destroy.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = frame.name + ": " + cairo_status_to_string(status);
        return nullptr;
    }
    cairo_surface_flush(surface.get());
    return surface;
}

}  // namespace tonvaro::sheetgen
