/*
 * Turns lists of damaged rectangles into cairo regions, passes them to the function that picks the
 * boxes to repaint, and checks how many boxes come back and that they cover the damage without
 * overlapping.
 */
#include "platform/sg/DamageBoxes.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonvaro::sg {
namespace {

using Rects = std::vector<cairo_rectangle_int_t>;

// The caller owns the region and must destroy it.
cairo_region_t* regionOf(const Rects& rects) { return cairo_region_create_rectangles(rects.data(), int(rects.size())); }

// The boxes cover every damaged pixel and no pixel twice.
void expectCoverAndNoOverlap(const Rects& damage, const Rects& boxes) {
    cairo_region_t* damaged = regionOf(damage);
    cairo_region_t* covered = regionOf(boxes);
    // Whatever is left of the damage after taking the boxes away was not covered. The subtraction
    // changes the region in place, so it no longer holds the damage afterwards.
    cairo_region_subtract(damaged, covered);
    EXPECT_TRUE(cairo_region_is_empty(damaged));
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            cairo_region_t* a = cairo_region_create_rectangle(&boxes[i]);
            cairo_region_intersect_rectangle(a, &boxes[j]);
            EXPECT_TRUE(cairo_region_is_empty(a)) << "boxes " << i << " and " << j << " overlap";
            cairo_region_destroy(a);
        }
    cairo_region_destroy(damaged);
    cairo_region_destroy(covered);
}

TEST(DamageBoxes, CloseRectanglesAreDrawnTogetherFarOnesApart) {
    Rects meters;  // sixteen bars side by side, of different heights
    // The bars are 8 wide with gaps of 4, and all end at y = 240. Their common box is 188 × 100,
    // about twice the 8960 pixels they fill, whereas one box around the two thin strips would hold
    // 504000 pixels for 8000 damaged ones.
    for (int i = 0; i < 16; ++i) meters.push_back({100 + i * 12, 200 - 4 * i, 8, 40 + 4 * i});
    const struct Case {
        const char* what;
        Rects damage;
        std::size_t boxes;
    } cases[] = {
        {"meters side by side", meters, 1},
        {"two lights in far corners", {{0, 0, 10, 10}, {900, 700, 10, 10}}, 2},
        {"one rectangle", {{5, 5, 50, 20}}, 1},
        {"two long thin strips far apart", {{0, 0, 1000, 4}, {0, 500, 1000, 4}}, 2},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        cairo_region_t* damage = regionOf(c.damage);
        const Rects boxes = damageBoxes(damage);
        EXPECT_EQ(boxes.size(), c.boxes) << c.what;
        expectCoverAndNoOverlap(c.damage, boxes);
        cairo_region_destroy(damage);
    }
}

}  // namespace
}  // namespace tonvaro::sg
