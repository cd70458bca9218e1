#include "platform/sg/PieceComposite.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tonvaro::sg {

namespace {

std::atomic<std::size_t> keptBytes = 0;
std::atomic<std::size_t> maxKeptBytes = PieceComposite::kDefaultMaxBytesKept;

bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

std::size_t surfaceBytes(cairo_surface_t* surface) {
    return std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(cairo_image_surface_get_height(surface));
}

void release(cairo_surface_t* surface) {
    keptBytes -= surfaceBytes(surface);
    cairo_surface_destroy(surface);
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

}  // namespace

bool PieceComposite::Key::operator==(const Key& other) const {
    return sameMatrix(userToDevice, other.userToDevice) && from == other.from && into == other.into &&
           alpha == other.alpha && source == other.source;
}

std::size_t PieceComposite::bytesKept() { return keptBytes; }
void PieceComposite::setMaxBytesKept(std::size_t bytes) { maxKeptBytes = bytes; }

void PieceComposite::clear() {
    pixels_.reset();
    timesSeen_ = 0;
}

void PieceComposite::paint(cairo_t* target, const Key& key, cairo_operator_t op,
                           const std::function<void(cairo_t*)>& draw) {
    if (!(key == last_)) {
        pixels_.reset();
        last_ = key;
        timesSeen_ = 0;
    }
    const bool cacheable = (op == CAIRO_OPERATOR_OVER || op == CAIRO_OPERATOR_ADD) &&
                           timesSeen_ >= kDrawsBeforeKept &&
                           clipOnWholePixels(target);
    if (!pixels_ && cacheable) build(draw);
    if (timesSeen_ < kDrawsBeforeKept) ++timesSeen_;
    cairo_save(target);
    cairo_set_operator(target, op);
    if (pixels_ && cacheable) {
        cairo_identity_matrix(target);
        cairo_set_source_surface(target, pixels_.get(), x_, y_);
        cairo_paint(target);
    } else {
        draw(target);
    }
    cairo_restore(target);
}

// Draws into a transparent surface over the drawing's device-pixel bounds,
// at the same sub-pixel place.
bool PieceComposite::build(const std::function<void(cairo_t*)>& draw) {
    const Rect& r = last_.into;
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()}, ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&last_.userToDevice, &xs[i], &ys[i]);
    const double x0 = std::floor(*std::min_element(xs, xs + 4)), y0 = std::floor(*std::min_element(ys, ys + 4));
    const double x1 = std::ceil(*std::max_element(xs, xs + 4)), y1 = std::ceil(*std::max_element(ys, ys + 4));
    const double width = x1 - x0, height = y1 - y0;
    if (!(width > 0 && height > 0) || width * height > double(kMaxPixels)) return false;
    if (keptBytes + std::size_t(width * height * 4) > maxKeptBytes) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    keptBytes += surfaceBytes(surface);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t toCache;
    cairo_matrix_init_translate(&toCache, -x0, -y0);
    cairo_matrix_t matrix;
    cairo_matrix_multiply(&matrix, &last_.userToDevice, &toCache);
    cairo_set_matrix(cr, &matrix);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    pixels_.reset(surface, release);
    x_ = int(x0);
    y_ = int(y0);
    return true;
}

}  // namespace tonvaro::sg
