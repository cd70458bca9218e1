#pragma once

#include <cstdint>
#include <optional>

#include "platform/plist/Value.h"

namespace tonvaro {

class QBDSP;

// The plug-in panel's own state as the unit's saved settings hold it: the
// current part, pad mode, page, touch-pad mode, scroll position, which
// editor was open and the selection mode. The settings come back from the
// host's project, so every value read is brought into its range: a foreign
// or damaged project gives a usable panel, never an index out of bounds.
struct UnitPanelSettings {
    int currentPart = 0;
    int padMode = 1;
    int tpadmode = 1;
    std::optional<int> screenPage;     // none: the page stays as built
    std::optional<double> scrollerY;   // only while the panel scrolls
    bool stepEditor = false;
    bool sampleEditor = false;
    int selectionMode = 0;
    // The engine has applied these settings: only then do the editor and
    // the selection mode come back.
    bool unitLoaded = false;

    static UnitPanelSettings read(const plist::Dictionary* settings);
};

// The panel's state that saveSettings writes beside the engine's settings.
struct UnitPanelState {
    int padMode = 1;
    int screenPage = 0;
    int tpadmode = 1;
    std::optional<double> scrollerY;
    bool stepEditor = false;
    bool sampleEditor = false;
    int selectionMode = 0;
};

// Writes the panel's state and the engine's panel-related settings into the
// unit's settings dictionary. "busses" only for the multi-output build.
void writeUnitPanelSettings(const QBDSP& engine, const UnitPanelState& state, bool multiOutput,
                            plist::Dictionary& settings);

// Pad modes the panel knows (4 is unused).
bool isPadMode(int mode);

}  // namespace tonvaro
