#include "panel/MenuNumbers.h"

#include <gtest/gtest.h>

namespace tonvaro {
namespace {

TEST(MenuNumbersTest, PartParameterNumbersFollowTheCurrentPartOnly) {
    const struct {
        int32_t number, part;
        QBParam address;
    } cases[] = {
        {28, 5, 348},  {28, 0, 28},   {63, 15, 1023}, {1, 1, 65},
        {28, 16, 28},  {28, -1, 28},  // no part 0..15 is current
        {0, 5, 0},                    // zero names nothing
        {0x409, 5, 0x409}, {0x829, 3, 0x829},  // pattern and global addresses stay
        {kOutputTo, 5, kOutputTo},    // low bits read as 4, but bit 15 makes it an action
        {kPartLabelEntry, 15, kPartLabelEntry}, {kSaveBusAssignment, 2, kSaveBusAssignment},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuItemAddress(c.number, c.part), c.address) << c.number << " part " << c.part;
}

TEST(MenuNumbersTest, ActionCodesCarryBitFifteenAndParametersDoNot) {
    for (int32_t code : {kTransposePartUp, kClonePatternBar, kMidiLearn, kOutputTo, kPartLabelEntry,
                         kPatternNameEntry, kSaveBusAssignment})
        EXPECT_TRUE(isActionCode(code)) << code;
    for (int32_t number : {1, 63, 0x400, 0x413, 0x800, 0x833}) EXPECT_FALSE(isActionCode(number)) << number;
}

}  // namespace
}  // namespace tonvaro
