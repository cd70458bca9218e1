#include <gtest/gtest.h>

#include "panel/StepUnderCursor.h"

namespace tonvaro::test {
namespace {

TEST(StepUnderCursor, RoundsToTheNearerStepAndWrapsPastTheLastStep) {
    struct Case {
        double cursor;
        uint64_t page;
        int lastStep, patternLength, step;
    };
    const Case cases[] = {
        {3.2, 0, 16, 4, 3},    {3.5, 0, 16, 4, 4},    {15.6, 1, 16, 4, 32},  // into bar 2
        {15.6, 3, 16, 4, 0},                                                   // past the last bar
        {11.7, 2, 12, 4, 48},  {5.0, 9, 16, 8, 16 + 5},                        // a hostile page stays in range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepUnderCursor(c.cursor, c.page, c.lastStep, c.patternLength), c.step) << c.cursor << " " << c.page;
    }
}

}  // namespace
}  // namespace tonvaro::test
