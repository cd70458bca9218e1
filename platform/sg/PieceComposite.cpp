#include "platform/sg/PieceComposite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace tonvaro::sg {

// One drawing's unfaded pixels over a transparent surface, placed `x`, `y` device
// pixels from the drawing's whole-pixel shift. It holds the picture it was
// drawn from, so that no other picture can take the picture's address
// while the pixels stand.
struct KeptPixels {
    std::shared_ptr<cairo_surface_t> picture;
    std::shared_ptr<cairo_surface_t> pixels;
    int x = 0, y = 0;
    mutable std::uint64_t lastUsed = 0;
};

namespace {

std::size_t keptBytes = 0;
std::size_t maxKeptBytes = PieceComposite::kDefaultMaxBytesKept;
std::uint64_t useCount = 0;

// Sub-pixel places are told apart to this fraction of a pixel: far below
// what the pixel library's own fixed-point positions resolve.
constexpr double kPlaceSteps = 4096;

PiecePlacement placementOf(const cairo_matrix_t& m) {
    auto split = [](double offset, long& whole, long& part) {
        whole = long(std::floor(offset));
        part = std::lround((offset - double(whole)) * kPlaceSteps);
        if (part == long(kPlaceSteps)) {
            ++whole;
            part = 0;
        }
    };
    PiecePlacement p;
    split(m.x0, p.wholeX, p.partX);
    split(m.y0, p.wholeY, p.partY);
    return p;
}

using TableKey = std::tuple<cairo_surface_t*, std::array<double, 12>, long, long>;

TableKey tableKey(const PieceComposite::Key& key, const PiecePlacement& place) {
    const cairo_matrix_t& m = key.userToDevice;
    return {key.source,
            {key.from.minX(), key.from.minY(), key.from.size.width, key.from.size.height, key.into.minX(),
             key.into.minY(), key.into.size.width, key.into.size.height, m.xx, m.yx, m.xy, m.yy},
            place.partX,
            place.partY};
}

std::size_t surfaceBytes(cairo_surface_t* surface) {
    return std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(cairo_image_surface_get_height(surface));
}

// Every kept drawing, whoever drew it. An entry only the table holds is
// used by no sprite now; it stays for the next one to draw the same, until
// room is needed.
std::map<TableKey, std::shared_ptr<const KeptPixels>>& table() {
    static std::map<TableKey, std::shared_ptr<const KeptPixels>> entries;
    return entries;
}

// Lets unused kept pixels go, least recently used first, until `needed`
// more bytes fit under the limit.
void makeRoom(std::size_t needed) {
    if (keptBytes + needed <= maxKeptBytes) return;
    auto& entries = table();
    std::vector<decltype(entries.begin())> unused;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->second.use_count() == 1) unused.push_back(it);
    std::sort(unused.begin(), unused.end(),
              [](const auto& a, const auto& b) { return a->second->lastUsed < b->second->lastUsed; });
    for (auto it : unused) {
        if (keptBytes + needed <= maxKeptBytes) break;
        keptBytes -= surfaceBytes(it->second->pixels.get());
        entries.erase(it);
    }
}

// Whether the target's clip is whole device pixels: an edge of a clip
// through the middle of pixels would be blended into the drawing's own edge
// coverage otherwise than the cached pixels, already cut to the drawing's
// edges, can be.
bool clipOnWholePixels(cairo_t* target) {
    cairo_save(target);
    cairo_identity_matrix(target);  // the clip's rectangles in device pixels
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(target);
    cairo_restore(target);
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    bool onPixels = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; onPixels && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        onPixels = whole(r.x) && whole(r.y) && whole(r.x + r.width) && whole(r.y + r.height);
    }
    cairo_rectangle_list_destroy(list);
    return onPixels;
}

bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

}  // namespace

bool PieceComposite::Key::samePicture(const Key& other) const {
    return sameMatrix(userToDevice, other.userToDevice) && from == other.from && into == other.into &&
           source == other.source;
}

std::size_t PieceComposite::bytesKept() { return keptBytes; }

void PieceComposite::setMaxBytesKept(std::size_t bytes) {
    maxKeptBytes = bytes;
    makeRoom(0);
}

void PieceComposite::clear() {
    last_ = Key{};
    pixels_.reset();
    timesSeen_ = 0;
    drawn_ = false;
}

void PieceComposite::paint(cairo_t* target, const Key& key, cairo_operator_t op, const Draw& draw) {
    // A new fade alone keeps the pixels: they are laid down faded.
    if (!key.samePicture(last_)) {
        last_ = key;
        place_ = placementOf(key.userToDevice);
        pixels_.reset();
        // A picture's first drawing is kept at once: a panel just built
        // mostly stands still, and its like pictures (a row of pads, a
        // mixer's strips) share what the first of them kept.
        timesSeen_ = drawn_ ? 0 : kDrawsBeforeKept;
        if (auto found = table().find(tableKey(key, place_)); found != table().end()) {
            pixels_ = found->second;
            timesSeen_ = kDrawsBeforeKept;
        }
    }
    const bool cacheable = maxKeptBytes > 0 && (op == CAIRO_OPERATOR_OVER || op == CAIRO_OPERATOR_ADD) &&
                           timesSeen_ >= kDrawsBeforeKept && clipOnWholePixels(target);
    if (!pixels_ && cacheable) keep(draw);
    if (timesSeen_ < kDrawsBeforeKept) ++timesSeen_;
    drawn_ = true;
    cairo_save(target);
    cairo_set_operator(target, op);
    if (pixels_ && cacheable) {
        pixels_->lastUsed = ++useCount;
        cairo_identity_matrix(target);
        cairo_set_source_surface(target, pixels_->pixels.get(), double(place_.wholeX + pixels_->x),
                                 double(place_.wholeY + pixels_->y));
        if (key.alpha >= 1) cairo_paint(target);
        else cairo_paint_with_alpha(target, key.alpha);
    } else {
        draw(target, key.alpha);
    }
    cairo_restore(target);
}

// Draws into a transparent surface over the drawing's device-pixel bounds,
// at the same sub-pixel place, and shares it.
void PieceComposite::keep(const Draw& draw) {
    const TableKey key = tableKey(last_, place_);
    if (auto found = table().find(key); found != table().end()) {
        pixels_ = found->second;  // another sprite kept the same drawing meanwhile
        return;
    }
    const Rect& r = last_.into;
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()}, ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&last_.userToDevice, &xs[i], &ys[i]);
    const double x0 = std::floor(*std::min_element(xs, xs + 4)), y0 = std::floor(*std::min_element(ys, ys + 4));
    const double x1 = std::ceil(*std::max_element(xs, xs + 4)), y1 = std::ceil(*std::max_element(ys, ys + 4));
    const double width = x1 - x0, height = y1 - y0;
    if (!(width > 0 && height > 0) || width * height > double(kMaxPixels)) return;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    makeRoom(bytes);
    if (keptBytes + bytes > maxKeptBytes) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t toCache;
    cairo_matrix_init_translate(&toCache, -x0, -y0);
    cairo_matrix_t matrix;
    cairo_matrix_multiply(&matrix, &last_.userToDevice, &toCache);
    cairo_set_matrix(cr, &matrix);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    draw(cr, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    auto kept = std::make_shared<KeptPixels>();
    kept->picture.reset(cairo_surface_reference(last_.source), cairo_surface_destroy);
    kept->pixels.reset(surface, cairo_surface_destroy);
    kept->x = int(x0) - int(place_.wholeX);
    kept->y = int(y0) - int(place_.wholeY);
    keptBytes += surfaceBytes(surface);
    table().emplace(key, kept);
    pixels_ = std::move(kept);
}

}  // namespace tonvaro::sg
