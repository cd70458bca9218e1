#include "app/export/PatternImport.h"

#include "app/engine/AppEngine.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

namespace {

// Render cycles to wait for the switch: the two the dialog always waits, and
// a few more for a render thread that skipped a cycle.
constexpr int kSwitchWaitCycles = 8;

}  // namespace

int importPatternToNewSlot(AppEngine& engine, const std::string& archivePath,
                           const std::function<void(int32_t slot)>& openSlot) {
    if (!QBPatterns) return 0;
    const int32_t slot = QBPatterns->getEmptyUserPreset(0);
    if (slot < 0) return -1;
    if (openSlot) {
        openSlot(slot);
    } else {
        engine.loadDuduvaPattern(slot);
        engine.safeSwitchPattern();
    }
    for (int cycle = 0; cycle < kSwitchWaitCycles && engine.patternNumber != slot; ++cycle)
        waitForRenderCycle(engine);
    if (engine.patternNumber != slot) return 0;
    return engine.importPattern(archivePath);
}

}  // namespace tonvaro
