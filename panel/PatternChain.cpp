#include "panel/PatternChain.h"

#include <bitset>

namespace tonvaro {

int32_t chainLengthFromPattern(int32_t pattern, bool songMode, int32_t chainTo, int32_t chainRepeat,
                               const std::function<ChainItems(int32_t slot)>& stored) {
    constexpr int32_t kNextSlot = -3, kUserSlots = 256;
    if (songMode || pattern < 0 || pattern >= kUserSlots) return 1;
    std::bitset<kUserSlots> visited;
    visited.set(size_t(pattern));
    auto resolve = [](int32_t target, int32_t from) { return target == kNextSlot ? (from + 1) & 255 : target; };
    int32_t next = resolve(chainTo, pattern);
    int32_t total = chainRepeat;
    while (next >= 0 && next < kUserSlots && !visited.test(size_t(next))) {
        visited.set(size_t(next));
        const ChainItems items = stored(next);
        total += items.chainRepeat.value_or(1);
        if (!items.chainTo) break;
        next = resolve(*items.chainTo, next);
    }
    return total;
}

}  // namespace tonvaro
