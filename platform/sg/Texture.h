#pragma once

#include <filesystem>
#include <memory>

#include <cairo.h>

#include "platform/sg/Geometry.h"

namespace tonvaro::sg {

// A picture to draw sprites from: a cairo image surface and how many of its
// pixels make one point.
class Texture {
public:
    // Takes a reference on an image surface.
    Texture(cairo_surface_t* surface, double scale);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A PNG file, or null when it cannot be read.
    static std::shared_ptr<Texture> fromPng(const std::filesystem::path& path, double scale);

    cairo_surface_t* surface() const { return surface_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    Size sizeInPoints() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

private:
    cairo_surface_t* surface_;
    double scale_;
};

}  // namespace tonvaro::sg
