/*
 * Packs rectangles in rows: it picks a target width, sorts indices by size, and fills each shelf
 * from left to right until the next rectangle would not fit. Positions are stored under the input
 * index, so the sorting does not show in the result.
 */
#include "tools/sheetgen/SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tonvaro::sheetgen {

namespace {

// Sheet width aimed at: the square root of the padded area with some room
// for the shelves' ragged ends, but at least the widest rectangle.
int chooseWidth(const std::vector<PackSize>& sizes, int padding) {
    double area = 0;
    int widest = 0;
    for (const PackSize& size : sizes) {
        area += double(size.width + padding) * (size.height + padding);
        widest = std::max(widest, size.width);
    }
    // Four 10 by 10 rectangles with padding 2 have a padded area of 576; the root of 633.6 rounds
    // up to 26, which holds two per shelf.
    int target = int(std::ceil(std::sqrt(area * 1.1)));
    return std::max(target, widest + 2 * padding);
}

}  // namespace

PackResult packShelves(const std::vector<PackSize>& sizes, int padding) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // The stable sort keeps equal sizes in input order, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });

    PackResult result{chooseWidth(sizes, padding), 0, std::vector<PackPosition>(sizes.size())};
    int x = padding;
    int shelfTop = padding;
    int shelfHeight = 0;
    int usedWidth = 0;
    for (size_t index : order) {
        const PackSize& size = sizes[index];
        // The first test keeps a shelf from being closed while it is still empty.
        if (x > padding && x + size.width + padding > result.width) {
            shelfTop += shelfHeight + padding;
            x = padding;
            shelfHeight = 0;
        }
        result.positions[index] = {x, shelfTop};
        x += size.width + padding;
        // x already includes the padding to the right, so the largest x is the final sheet width.
        usedWidth = std::max(usedWidth, x);
        shelfHeight = std::max(shelfHeight, size.height);
    }
    result.width = sizes.empty() ? 2 * padding : usedWidth;
    result.height = shelfTop + shelfHeight + padding;
    return result;
}

}  // namespace tonvaro::sheetgen
