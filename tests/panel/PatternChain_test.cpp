#include "panel/PatternChain.h"

#include <gtest/gtest.h>

#include <map>

namespace tonvaro {
namespace {

TEST(PatternChain, LengthsOfChains) {
    const std::map<int32_t, ChainItems> stored{{6, {9, 3}}, {9, {5, std::nullopt}}, {20, {20, 4}}, {30, {-3, 2}}};
    const auto lookup = [&](int32_t slot) {
        const auto it = stored.find(slot);
        return it == stored.end() ? ChainItems{} : it->second;
    };
    struct Case { int32_t pattern; bool song; int32_t chainTo, repeat, want; };
    for (const Case& c : {Case{5, false, -3, 2, 6},   // 5 → 6 → 9 → back to 5: 2 + 3 + 1
                          Case{5, false, -1, 4, 4},   // no chain
                          Case{5, true, -3, 2, 1},    // song mode
                          Case{300, false, -3, 2, 1}, // not a user pattern
                          Case{19, false, 20, 1, 5},  // 20 chains to itself
                          Case{29, false, 30, 1, 4},  // 30 → 31, which has no chain items
                          Case{255, false, -3, 1, 2}}) {
        EXPECT_EQ(chainLengthFromPattern(c.pattern, c.song, c.chainTo, c.repeat, lookup), c.want) << c.pattern;
    }
}

}  // namespace
}  // namespace tonvaro
