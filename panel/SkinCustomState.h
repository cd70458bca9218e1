#pragma once

#include "platform/plist/Value.h"

namespace tonvaro {

class QBDSP;

// The custom skin (preset 29) travels with the host's project: the panel
// keeps its 13 values in the unit's saved settings beside the preset number,
// so a project that uses it looks the same when it is opened again, whatever
// the shared options hold by then.
inline constexpr const char* kCustomSkinStateKey = "CustomSkin";

// While the custom skin is the current one, changes of single skin settings
// are changes of it: they are taken into the custom values.
void keepCustomSkinEdits(QBDSP& engine);

// Writes the custom values into the unit's settings.
void writeCustomSkin(const QBDSP& engine, plist::Dictionary& settings);

// Takes the custom values from the unit's settings, each brought into the
// range of its skin setting; a value missing or not a number keeps the
// engine's. False when the settings hold no custom skin.
bool readCustomSkin(QBDSP& engine, const plist::Dictionary* settings);

}  // namespace tonvaro
