#include <gtest/gtest.h>

#include <array>

#include "panel/MixerStripDrag.h"

namespace tonvaro::test {
namespace {

using Order = std::array<int32_t, 16>;
constexpr double kSlot = 38;

// The finger over the middle of a slot.
double overSlot(int slot) { return (slot + 0.5) * kSlot; }

TEST(MixerStripDrag, ReleasingOverAnotherSlotGivesEachPartItsNewPosition) {
    const struct {
        int32_t part, swap, slot;
        Order order;
    } cases[] = {
        // Strip 3 to the front: strips 0, 1 and 2 step right.
        {3, 0, 0, {1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Strip 0 two slots right: strips 1 and 2 step left.
        {0, 0, 2, {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Swapped order: part 3 stands in slot 11 and slot 8 shows position 0.
        {3, 8, 8, {1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Swapped order: part 0 (slot 8) to slot 0, which shows position 8;
        // parts 8 to 15 step right and part 15 wraps into slot 8.
        {0, 8, 0, {8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 0}},
    };
    for (const auto& c : cases) {
        MixerStripDrag drag(c.part, c.swap);
        EXPECT_TRUE(drag.moveTo(overSlot(c.slot), kSlot));
        ASSERT_TRUE(drag.order()) << c.part << " to slot " << c.slot;
        EXPECT_EQ(*drag.order(), c.order) << c.part << " to slot " << c.slot << " swap " << c.swap;
    }
}

TEST(MixerStripDrag, StripsStepAsideOnlyBetweenStartAndFinger) {
    MixerStripDrag drag(3, 0);
    EXPECT_FALSE(drag.moveTo(overSlot(3), kSlot)) << "still over its own slot";
    EXPECT_TRUE(drag.moveTo(overSlot(1), kSlot));
    const Order during = {0, 2, 3, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int32_t part = 0; part < 16; ++part) EXPECT_EQ(drag.slotOf(part), during[size_t(part)]) << part;
    EXPECT_FALSE(drag.moveTo(overSlot(1) + 5, kSlot)) << "the same slot is no change";
}

TEST(MixerStripDrag, BackOverItsOwnSlotOrOffTheRowChangesNothingOrClamps) {
    MixerStripDrag drag(5, 0);
    drag.moveTo(overSlot(9), kSlot);
    drag.moveTo(overSlot(5), kSlot);
    EXPECT_FALSE(drag.order()) << "released where it began";
    for (int32_t part = 0; part < 16; ++part) EXPECT_EQ(drag.slotOf(part), part);

    drag.moveTo(-200, kSlot);
    EXPECT_EQ(drag.target(), 0);
    drag.moveTo(5000, kSlot);
    EXPECT_EQ(drag.target(), 15);
    EXPECT_FALSE(drag.moveTo(overSlot(2), 0)) << "no slot width, no move";
}

}  // namespace
}  // namespace tonvaro::test
