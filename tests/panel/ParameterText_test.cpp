#include <gtest/gtest.h>

#include "engine/core/QBParameters.h"
#include "panel/ParameterText.h"

namespace tonvaro::test {
namespace {

TEST(ParameterText, ValuesAsTheScreenShowsThem) {
    struct Case {
        int row;
        float value;
        const char* suffix;
    };
    const Case cases[] = {
        {6, -0.5f, ": L 32"}, {6, 0.01f, ": Center"}, {6, 0.25f, ": R 16"},
        {20, 0, ": Off"},     {20, 1, ": On"},        {12, 1.0f, ": 127"},
        {12, 0.5f, ": 63"},
    };
    for (const Case& c : cases) {
        const one_parameter* row = partParameterByNumber(c.row);
        ASSERT_TRUE(row) << c.row;
        EXPECT_EQ(parameterText(*row, c.value), std::string(row->name) + c.suffix) << c.row;
    }
}

TEST(ParameterText, SignedRangesShowTheirSign) {
    for (const one_parameter& row : QBPartParameterList()) {
        if (row.number == 6 || !(row.min < 0 && row.max > 0)) continue;
        EXPECT_EQ(parameterText(row, 0.5f), std::string(row.name) + ": +0.50");
        EXPECT_EQ(parameterText(row, -0.5f), std::string(row.name) + ": -0.50");
        return;
    }
    GTEST_SKIP() << "no signed part parameter";
}

}  // namespace
}  // namespace tonvaro::test
