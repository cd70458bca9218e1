/*
 * Computes the pad's next mode bits and the menu that belongs to each button, without keeping any
 * state.
 */
#include "panel/TouchPadModeBits.h"

#include "engine/core/PatternParameterAddresses.h"

namespace tonvaro {

int touchPadModeAfter(int t, TouchPadModeButton button) {
    switch (button) {
        // From scale alone (2) a press gives 3 and the next gives 1. Adding 1 only sets bit 0,
        // which is known to be clear here; the final mask drops the master effect.
        case TouchPadModeButton::Arpeggiator: return ((t & kTouchPadArpeggiator) ? (t & 0xD) : t + 1) & 0xB;
        case TouchPadModeButton::Scale: return ((t & kTouchPadScale) ? (t & 0xE) : (t | kTouchPadScale)) & 0xB;
        case TouchPadModeButton::MasterEffect: return (t & 0xC) | kTouchPadMasterEffect;
    }
    return t;
}

bool touchPadButtonShowsMenu(int t, TouchPadModeButton button) {
    switch (button) {
        // Needs the arpeggiator on without the scale: with both on, the press changes the mode to
        // arpeggiator alone instead.
        case TouchPadModeButton::Arpeggiator: return (t & 3) == kTouchPadArpeggiator;
        case TouchPadModeButton::Scale: return (t & 3) == kTouchPadScale;
        case TouchPadModeButton::MasterEffect: return (t & kTouchPadMasterEffect) != 0;
    }
    return false;
}

int touchPadButtonMenuParameter(TouchPadModeButton button) {
    switch (button) {
        case TouchPadModeButton::Arpeggiator: return kArpPattern;
        case TouchPadModeButton::Scale: return kPatternScale;
        case TouchPadModeButton::MasterEffect: return kMfxType;
    }
    return 0;
}

}  // namespace tonvaro
