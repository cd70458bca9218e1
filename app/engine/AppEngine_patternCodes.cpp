// The app's neighbouring pattern codes.
#include <algorithm>

#include "app/engine/AppEngine.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

// Wraps code 0 round to the last pattern of bank kFactoryBanks, or to that bank's first code when
// it is empty; other codes go to QBDSP.
int32_t AppEngine::prevPattern(int32_t code) {
    if (code == 0) {
        const int32_t bank = TAVPresetManager::kFactoryBanks;
        const int32_t count = QBPatterns ? QBPatterns->patternCount(bank) : 0;
        return bank * TAVPresetManager::kBankStride + std::max(count - 1, 0);
    }
    return QBDSP::prevPattern(code);
}

}  // namespace tonvaro
