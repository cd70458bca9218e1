/*
 * Decides what a mode button press does to the menus, without touching the screen: close the one
 * that shows, open the button's own, or neither.
 */
#include "panel/ModeButtonMenus.h"

#include "engine/core/PatternParameterAddresses.h"
#include "panel/PadModes.h"

namespace tonvaro {

namespace {

ModeButtonMenu toggledMenu(bool modeOn, bool menuShown, int parameter) {
    if (!modeOn) return {};
    if (menuShown) return {.close = true};
    return {.openParameter = parameter};
}

}  // namespace

ModeButtonMenu keysOrChordsMenu(int padMode, int pressedMode, bool menuShown) {
    const int other = pressedMode == padmode::kKeys ? padmode::kChords : padmode::kKeys;
    // Tested first, because toggledMenu returns an empty result while the pressed mode is off and
    // would leave the other mode's menu showing.
    if (padMode == other && menuShown) return {.close = true};
    return toggledMenu(padMode == pressedMode, menuShown, pressedMode == padmode::kKeys ? kPatternKey : kChordSet);
}

ModeButtonMenu touchPadButtonMenu(int bits, TouchPadModeButton button, bool menuShown) {
    return toggledMenu(touchPadButtonShowsMenu(bits, button), menuShown, touchPadButtonMenuParameter(button));
}

}  // namespace tonvaro
