#include "app/export/ChainLength.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

namespace {

constexpr int32_t kChainToNext = -3;
constexpr int32_t kUserPatterns = TAVPresetManager::kUserPatterns;

int32_t targetAfter(int32_t pattern, int32_t chainTo) {
    return chainTo == kChainToNext ? (pattern + 1) & 0xFF : chainTo;
}

const TAVItem* storedItem(int32_t code, std::string_view key) {
    return QBPatterns ? QBPatterns->itemForKey(code, key) : nullptr;
}

int32_t itemNumber(const TAVItem& item) {
    return std::isfinite(item.floatValue) ? int32_t(std::clamp(item.floatValue, -1e6f, 1e6f)) : 0;
}

}  // namespace

int32_t chainLengthFromCurrentPattern(const QBDSP& engine) {
    const int32_t current = engine.patternNumber;
    if (engine.globals.SSongMode != 0 || current < 0 || current >= kUserPatterns) return 1;
    int32_t cycles = engine.patternParams.chainRepeat;
    int32_t target = targetAfter(current, engine.patternParams.chainTo);
    std::vector<int32_t> visited{current};
    while (target >= 0 && std::find(visited.begin(), visited.end(), target) == visited.end()) {
        visited.push_back(target);
        const TAVItem* repeat = storedItem(target, "XCHR");
        cycles += repeat ? itemNumber(*repeat) : 1;
        const TAVItem* chainTo = storedItem(target, "XCHT");
        if (!chainTo) break;
        target = targetAfter(target, itemNumber(*chainTo));
    }
    return cycles;
}

}  // namespace tonvaro
