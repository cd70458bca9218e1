/*
 * Keeps a button's value, followed touch and blink mode, and reports whether a value or release
 * changed anything.
 */
#include "panel/controls/ButtonState.h"

#include "panel/WidgetHost.h"
#include "panel/controls/BlinkPhase.h"

namespace tonvaro {

bool ButtonState::storeValue(int32_t value) {
    if (value == value_) return false;
    if (value != -1) value_ = value;
    return true;
}

bool ButtonState::markReleased() {
    if (!touched_) return false;
    touched_ = false;
    touchhash_ = kNoTouch;
    pressed_ = false;
    return true;
}

void ButtonState::switchBlinkMode(int32_t mode, WidgetHost* host) {
    // Compares with the old mode, so it must run before blinkMode_ is overwritten.
    if (blinkphase::restartsCount(blinkMode_, mode) && host) host->setFrameCount(blinkphase::kRestartCount);
    blinkMode_ = mode;
}

}  // namespace tonvaro
