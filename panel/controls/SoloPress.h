#pragma once

#include <cstdint>

#include "engine/core/QBDSP.h"
#include "panel/controls/SoloMask.h"

namespace tonvaro {

// A channel's SOLO button press, shared by both front panels' channel strips:
// the engine's solo mask follows the press, the button lights or goes out, the
// mixer redraws, and a new solo selects its part and silences every part left
// out of the mask. `maskPart` is the bit the press toggles, `part` the strip's
// part; `Panel` gives refreshMixer, selectPart and displayPadMode.
template <class Panel, class Button>
void pressSolo(QBDSP& e, Panel& panel, Button& button, int32_t maskPart, int32_t part, bool wasOn, bool additive) {
    e.solo = soloMaskAfterPress(e.solo, maskPart, wasOn, additive);
    if (wasOn) {
        button.setValue(0);
        panel.refreshMixer();
    } else {
        button.setValue(1);
        panel.refreshMixer();
        panel.selectPart(part);
        const uint32_t soloed = e.solo;
        for (int32_t i = 0; i < kParts; ++i)
            if (!(soloed & (1u << i))) e.safeAllNotesOff(i);
    }
    panel.displayPadMode();
}

}  // namespace tonvaro
