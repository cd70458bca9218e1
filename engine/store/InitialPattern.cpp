#include "engine/store/InitialPattern.h"

#include "engine/store/PatternFiles.h"

namespace tonvaro {

void importInitialPattern(TAVPresetManager& store, int32_t slot) {
    store.clearPreset(slot);
    if (auto initial = PatternFiles::initialPattern()) store.importPreset(slot, *initial);
}

bool isUnchangedInitialPattern(const plist::Dictionary& pattern) {
    std::optional<plist::Dictionary> initial = PatternFiles::initialPattern();
    if (!initial) return false;
    initial->erase("_INIT");
    return *initial == pattern;
}

}  // namespace tonvaro
