#include "platform/sg/Texture.h"

namespace tonvaro::sg {

Texture::Texture(cairo_surface_t* surface, double scale) : surface_(cairo_surface_reference(surface)), scale_(scale) {}

Texture::~Texture() { cairo_surface_destroy(surface_); }

std::shared_ptr<Texture> Texture::fromPng(const std::filesystem::path& path, double scale) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    std::shared_ptr<Texture> texture;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) texture = std::make_shared<Texture>(surface, scale);
    cairo_surface_destroy(surface);
    return texture;
}

int Texture::pixelWidth() const { return cairo_image_surface_get_width(surface_); }

int Texture::pixelHeight() const { return cairo_image_surface_get_height(surface_); }

}  // namespace tonvaro::sg
