#include "platform/sg/Image.h"

namespace tonvaro::sg {

Image::Image(int width, int height)
    : Image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Image::Image(cairo_surface_t* adopted) : surface_(adopted, cairo_surface_destroy) {}

std::optional<Image> Image::readPng(const std::filesystem::path& path) {
    cairo_surface_t* loaded = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(loaded);
        return std::nullopt;
    }
    if (cairo_image_surface_get_format(loaded) == CAIRO_FORMAT_ARGB32) return Image(loaded);
    // Opaque PNGs load as RGB24; give every image the same layout.
    Image converted(cairo_image_surface_get_width(loaded), cairo_image_surface_get_height(loaded));
    cairo_t* cr = cairo_create(converted.surface());
    cairo_set_source_surface(cr, loaded, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(loaded);
    return converted;
}

bool Image::writePng(const std::filesystem::path& path) const {
    cairo_surface_flush(surface());
    return cairo_surface_write_to_png(surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

int Image::width() const { return cairo_image_surface_get_width(surface()); }

int Image::height() const { return cairo_image_surface_get_height(surface()); }

Pixel Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return {};
    cairo_surface_flush(surface());
    const unsigned char* row = cairo_image_surface_get_data(surface()) + y * cairo_image_surface_get_stride(surface());
    uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
    uint32_t a = argb >> 24;
    auto unpremultiply = [a](uint32_t c) { return uint8_t(a == 0 ? 0 : (c * 255 + a / 2) / a); };
    return {unpremultiply((argb >> 16) & 0xff), unpremultiply((argb >> 8) & 0xff), unpremultiply(argb & 0xff),
            uint8_t(a)};
}

}  // namespace tonvaro::sg
