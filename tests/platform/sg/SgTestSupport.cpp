#include "SgTestSupport.h"

#include <algorithm>
#include <cstdlib>

#include "platform/sg/Texture.h"

namespace tonvaro::sg::test {

namespace {
std::shared_ptr<Texture> paint(int width, int height, double scale, void (*painter)(cairo_t*, int, int)) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    painter(cr, width, height);
    cairo_destroy(cr);
    auto texture = std::make_shared<Texture>(surface, scale);
    cairo_surface_destroy(surface);
    return texture;
}
}  // namespace

std::shared_ptr<Texture> quadrantTexture(double scale) {
    int n = int(20 * scale);
    return paint(n, n, scale, [](cairo_t* cr, int w, int h) {
        const double colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
            cairo_rectangle(cr, (i % 2) * w / 2, (i / 2) * h / 2, w / 2, h / 2);
            cairo_fill(cr);
        }
    });
}

std::shared_ptr<Texture> framedTexture() {
    return paint(30, 30, 1, [](cairo_t* cr, int w, int h) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 10, 10, w - 20, h - 20);
        cairo_fill(cr);
    });
}

std::shared_ptr<Texture> whiteSquare(double scale) {
    int n = int(50 * scale);
    return paint(n, n, scale, [](cairo_t* cr, int, int) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    });
}

ImageDifference compareImages(const Image& a, const Image& b) {
    ImageDifference d;
    if (a.width() != b.width() || a.height() != b.height()) return {255, a.width() * a.height()};
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            Pixel p = a.pixel(x, y), q = b.pixel(x, y);
            int diff = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
            d.maxChannelDifference = std::max(d.maxChannelDifference, diff);
            if (diff > 8) ++d.differingPixels;
        }
    }
    return d;
}

std::filesystem::path referencePath(const std::string& name) {
    return std::filesystem::path(TONVARO_SG_FIXTURES) / name;
}

bool updatingReferences() {
    const char* value = std::getenv("TONVARO_UPDATE_SG_REFERENCES");
    return value && std::string(value) == "1";
}

}  // namespace tonvaro::sg::test
