#include "platform/sg/DamageBoxes.h"

#include <algorithm>
#include <cstdint>

namespace tonvaro::sg {

namespace {

// Two boxes are drawn as one when the box around both is at most this many
// times their own area, plus a little for small boxes.
constexpr int64_t kSpreadFactor = 2;
constexpr int64_t kSmallArea = 32 * 32;
// Past this many rectangles they are left as they are (merging takes time
// that grows with their cube): the caller draws their bounding box anyway.
constexpr std::size_t kMostRectangles = 128;

int64_t area(const cairo_rectangle_int_t& r) { return int64_t(r.width) * r.height; }

cairo_rectangle_int_t around(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A region keeps its rectangles in horizontal bands, so a bar standing
// beside shorter ones comes in pieces: pieces of one column that touch are
// joined first.
void joinColumnPieces(std::vector<cairo_rectangle_int_t>& boxes) {
    std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) {
        return a.x != b.x ? a.x < b.x : a.width != b.width ? a.width < b.width : a.y < b.y;
    });
    std::vector<cairo_rectangle_int_t> joined;
    for (const auto& box : boxes) {
        cairo_rectangle_int_t* last = joined.empty() ? nullptr : &joined.back();
        if (last && last->x == box.x && last->width == box.width && last->y + last->height == box.y)
            last->height += box.height;
        else
            joined.push_back(box);
    }
    boxes = std::move(joined);
}

// Merges one pair that belongs together; false when none does.
bool mergeOnePair(std::vector<cairo_rectangle_int_t>& boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const cairo_rectangle_int_t both = around(boxes[i], boxes[j]);
            if (!overlap(boxes[i], boxes[j]) &&
                area(both) > kSpreadFactor * (area(boxes[i]) + area(boxes[j])) + kSmallArea)
                continue;
            boxes[i] = both;
            boxes.erase(boxes.begin() + std::ptrdiff_t(j));
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<cairo_rectangle_int_t> damageBoxes(const cairo_region_t* damage) {
    std::vector<cairo_rectangle_int_t> boxes(std::size_t(cairo_region_num_rectangles(damage)));
    for (std::size_t i = 0; i < boxes.size(); ++i) cairo_region_get_rectangle(damage, int(i), &boxes[i]);
    joinColumnPieces(boxes);
    if (boxes.size() > kMostRectangles) return boxes;
    // A merged box may now overlap another: merging goes on until no pair
    // overlaps or lies close.
    while (mergeOnePair(boxes)) {
    }
    return boxes;
}

}  // namespace tonvaro::sg
