/*
 * Checks that a lookup returns the table's own row for 0 and 29, and null outside the table.
 */
#include "panel/SkinPresets.h"

#include <gtest/gtest.h>

#include <string>

namespace tonvaro {
namespace {

TEST(SkinPresetsTest, IndexOutsideTheTableHasNoPreset) {
    EXPECT_EQ(skinPreset(0), &skinPresets()[0]);
    EXPECT_EQ(skinPreset(29), &skinPresets()[29]);
    for (int index : {-1, 30, 1000}) EXPECT_EQ(skinPreset(index), nullptr) << index;
}

}  // namespace
}  // namespace tonvaro
