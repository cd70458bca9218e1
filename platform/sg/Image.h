#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include <cairo.h>

namespace tonvaro::sg {

// One pixel with straight (not premultiplied) 8-bit components.
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// A device-pixel image (cairo ARGB32): the target of off-screen renders, the
// window's screenshot, a loaded PNG. Row 0 is the top row.
class Image {
public:
    Image(int width, int height);
    // Takes over a reference to an image surface.
    explicit Image(cairo_surface_t* adopted);

    static std::optional<Image> readPng(const std::filesystem::path& path);
    bool writePng(const std::filesystem::path& path) const;

    int width() const;
    int height() const;
    Pixel pixel(int x, int y) const;
    cairo_surface_t* surface() const { return surface_.get(); }

private:
    std::shared_ptr<cairo_surface_t> surface_;
};

}  // namespace tonvaro::sg
