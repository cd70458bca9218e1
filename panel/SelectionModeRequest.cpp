/*
 * Answers a request for a screen mode with the mode to show or an ENTER press, and maps modes to
 * their buttons, without keeping any state.
 */
#include "panel/SelectionModeRequest.h"

namespace tonvaro {

SelectionModeChange resolveSelectionMode(int current, int requested) {
    // Tested before the equality check, which would otherwise close the menus.
    if (requested == kMenus && current == kMenus) return {true, current};
    if (requested == current || requested < kMainDisplay || requested > kPatternSelector) return {false, kMainDisplay};
    return {false, requested};
}

int selectionModeButton(int mode) {
    switch (mode) {
        case kWaveSelector:
        case kPresetSelector: return 1;
        case kFilterSelector: return 3;
        case kModulatorSelector: return 4;
        case kEffectSelector: return 5;
        case kMenus: return 6;
        default: return 0;
    }
}

}  // namespace tonvaro
