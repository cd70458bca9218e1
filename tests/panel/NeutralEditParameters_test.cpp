/*
 * Compares the settings that neutralEditParameters returns for a sound type, order included, since
 * vectors compare element by element.
 */
#include "panel/NeutralEditParameters.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonvaro {
namespace {

TEST(NeutralEditParameters, EachSoundTypeResetsItsOwnEditsInOrder) {
    using S = std::vector<ParameterSetting>;
    struct Case {
        int32_t type;
        int editKnobs;
        bool resetEditKnobs;
        S expected;
    };
    // For 0x0305 without resetEditKnobs, editKnobs 1 ends the list at {3, 1}, while 0 gives {3, 0}
    // and continues with 37 and 39. With resetEditKnobs, the list starts at 38 and runs on to 39
    // although editKnobs is 1.
    const Case cases[] = {
        {0xFF00, 1, false, S{{2, 0}, {3, 0}, {37, 0}, {36, 0}, {39, 0}, {38, 0}}},
        {12, 1, false, S{{37, 0}, {36, 0}, {39, 0}, {38, 0}}},
        {0x8003, 0, false, S{{2, 0}, {3, 0}, {37, 0}, {36, 0}, {39, 0}, {38, 0}}},
        {0xFFFF, 0, true, S{{2, 0}, {3, 0}, {37, 0}, {36, 0}}},
        {0xFFFF, 1, true, S{{2, 0}, {3, 1}}},
        {0x0305, 1, true, S{{38, 0}, {36, 0}, {2, 0}, {3, 0}, {37, 0}, {39, 0}}},
        {0x0305, 1, false, S{{36, 0}, {2, 0}, {3, 1}}},
        {0x0305, 0, false, S{{36, 0}, {2, 0}, {3, 0}, {37, 0}, {39, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(neutralEditParameters(c.type, c.editKnobs, c.resetEditKnobs), c.expected)
            << std::hex << c.type << " " << c.editKnobs << c.resetEditKnobs;
}

}  // namespace
}  // namespace tonvaro
