#pragma once

#include <cstdint>

#include "engine/store/TAVPresetManager.h"
#include "platform/plist/Value.h"

namespace tonvaro {

// The bundle's initial pattern ("Init") as slots of the store meet it: a
// slot without a pattern file holds it, mark "_INIT" included, and a saved
// pattern that equals it is stored as no file at all.

// Clears a slot and fills it with the initial pattern (left empty when the
// bundle has none).
void importInitialPattern(TAVPresetManager& store, int32_t slot);
// Whether a saved pattern dictionary is the unchanged initial pattern.
bool isUnchangedInitialPattern(const plist::Dictionary& pattern);

}  // namespace tonvaro
