#include "tools/sheetgen/Blur.h"

#include <cmath>
#include <vector>

namespace tonvaro::sheetgen {

namespace {

// One box pass of half-width `half` along a line of `count` samples spaced
// `step` apart; samples outside the line count as zero.
void boxPass(unsigned char* line, int count, int step, int half, std::vector<int>& scratch) {
    scratch.resize(count);
    for (int i = 0; i < count; ++i) scratch[i] = line[i * step];
    int width = 2 * half + 1;
    int sum = 0;
    for (int i = 0; i <= half && i < count; ++i) sum += scratch[i];
    for (int i = 0; i < count; ++i) {
        line[i * step] = static_cast<unsigned char>((sum + width / 2) / width);
        int entering = i + half + 1;
        int leaving = i - half;
        if (entering < count) sum += scratch[entering];
        if (leaving >= 0) sum -= scratch[leaving];
    }
}

}  // namespace

void blurCoverage(unsigned char* data, int width, int height, int stride, double sigma) {
    if (sigma <= 0) return;
    double boxWidth = std::sqrt(4 * sigma * sigma + 1);
    int half = static_cast<int>(std::lround((boxWidth - 1) / 2));
    if (half < 1) return;
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) boxPass(data + y * stride, width, 1, half, scratch);
        for (int x = 0; x < width; ++x) boxPass(data + x, height, stride, half, scratch);
    }
}

void paintBlurred(const Canvas& canvas, double spread, Rgba colour,
                  const std::function<void(cairo_t*)>& shape) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, canvas.pixelWidth, canvas.pixelHeight);
    cairo_t* maskContext = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(canvas.cr, &matrix);
    cairo_set_matrix(maskContext, &matrix);
    shape(maskContext);
    cairo_destroy(maskContext);

    cairo_surface_flush(mask);
    blurCoverage(cairo_image_surface_get_data(mask), canvas.pixelWidth, canvas.pixelHeight,
                 cairo_image_surface_get_stride(mask), spread * canvas.scale / 2);
    cairo_surface_mark_dirty(mask);

    cairo_save(canvas.cr);
    cairo_identity_matrix(canvas.cr);
    setSource(canvas.cr, colour);
    cairo_mask_surface(canvas.cr, mask, 0, 0);
    cairo_restore(canvas.cr);
    cairo_surface_destroy(mask);
}

}  // namespace tonvaro::sheetgen
