#include "platform/sg/TintedPictures.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/sg/UnusedEntries.h"

namespace tonvaro::sg {

namespace {

// A copy of the picture with every pixel multiplied by the tint.
cairo_surface_t* makeTinted(cairo_surface_t* picture, const Color& tint, double factor) {
    int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(picture);
    const unsigned char* src = cairo_image_surface_get_data(picture);
    unsigned char* dst = cairo_image_surface_get_data(out);
    int srcStride = cairo_image_surface_get_stride(picture), dstStride = cairo_image_surface_get_stride(out);
    double ma = 1 - factor + factor * tint.a;
    double mr = (1 - factor + factor * tint.r) * ma;
    double mg = (1 - factor + factor * tint.g) * ma;
    double mb = (1 - factor + factor * tint.b) * ma;
    // Each channel's 256 possible values scaled once: a panel tints
    // thousands of sprite pixels for every one of them.
    using Table = std::array<uint32_t, 256>;
    auto table = [](double m, int shift) {
        Table t;
        for (uint32_t c = 0; c < 256; ++c) t[c] = (uint32_t(std::lround(c * m)) & 0xff) << shift;
        return t;
    };
    const Table ta = table(ma, 24), tr = table(mr, 16), tg = table(mg, 8), tb = table(mb, 0);
    for (int y = 0; y < h; ++y) {
        auto in = reinterpret_cast<const uint32_t*>(src + y * srcStride);
        auto o = reinterpret_cast<uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = in[x];
            o[x] = ta[p >> 24] | tr[(p >> 16) & 0xff] | tg[(p >> 8) & 0xff] | tb[p & 0xff];
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

}  // namespace

TintedPictures& TintedPictures::shared() {
    static TintedPictures pictures;
    return pictures;
}

std::shared_ptr<cairo_surface_t> TintedPictures::tinted(cairo_surface_t* picture, const Color& tint, double factor) {
    const Key key{picture, tint.r, tint.g, tint.b, tint.a, factor};
    if (auto found = entries_.find(key); found != entries_.end()) return found->second.tinted;
    letUnusedGo(entries_, kKeptUnused, [](const Entry& entry) -> const auto& { return entry.tinted; });
    Entry entry{std::shared_ptr<cairo_surface_t>(cairo_surface_reference(picture), cairo_surface_destroy),
                std::shared_ptr<cairo_surface_t>(makeTinted(picture, tint, factor), cairo_surface_destroy)};
    return entries_.emplace(key, std::move(entry)).first->second.tinted;
}

}  // namespace tonvaro::sg
