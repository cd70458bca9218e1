#pragma once

#include <cairo.h>

#include <memory>

namespace tonvaro::sheetgen {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// An owned cairo surface.
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

}  // namespace tonvaro::sheetgen
