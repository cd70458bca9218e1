#pragma once

#include "panel/controls/BlinkPhase.h"

namespace tonvaro {

// The EDIT and ENTER lights as the step editor or the song editor opens and
// closes: while one is open EDIT is lit and blinks slowly; when it closes
// EDIT goes dark, and so does ENTER, which a field chosen in the editor may
// have lit. Works on either build's buttons (a mask set by field or setter).
template <typename Button>
void showEditorLights(bool open, Button* edit, Button* enter) {
    if (open) {
        if (!edit) return;
        edit->setValue(1);
        if constexpr (requires { edit->setBlinkMask(1); }) edit->setBlinkMask(1);
        else edit->blinkMask = 1;
        edit->setBlinkMode(blinkphase::kSlow);
        return;
    }
    if (enter) enter->setValue(0);
    if (!edit) return;
    edit->setBlinkMode(blinkphase::kOff);
    edit->setValue(0);
}

}  // namespace tonvaro
