#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <tuple>

#include <cairo.h>

#include "platform/sg/Color.h"

namespace tonvaro::sg {

// Pictures multiplied by a tint, made once and shared by every sprite that
// shows the same picture in the same tint (a row of pads, the lights of a
// mixer), and kept a while after the last one goes, so that a panel built
// again for a new window shape finds its tints made. Main thread only.
class TintedPictures {
public:
    static TintedPictures& shared();

    std::shared_ptr<cairo_surface_t> tinted(cairo_surface_t* picture, const Color& tint, double factor);

    // Tinted pictures no sprite shows beyond this many are let go.
    static constexpr std::size_t kKeptUnused = 512;

private:
    using Key = std::tuple<cairo_surface_t*, double, double, double, double, double>;
    struct Entry {
        // Held, so that no other picture can take its address while the
        // entry stands.
        std::shared_ptr<cairo_surface_t> picture;
        std::shared_ptr<cairo_surface_t> tinted;
    };
    std::map<Key, Entry> entries_;
};

}  // namespace tonvaro::sg
