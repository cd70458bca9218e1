#include "panel/ModeButtonMenus.h"

namespace tonvaro {

namespace {

constexpr int kKeysMode = 3, kChordsMode = 5;
constexpr int kPatternKey = 1034, kChordSet = 1037;

ModeButtonMenu toggledMenu(bool modeOn, bool menuShown, int parameter) {
    if (!modeOn) return {};
    if (menuShown) return {.close = true};
    return {.openParameter = parameter};
}

}  // namespace

ModeButtonMenu keysOrChordsMenu(int padMode, int pressedMode, bool menuShown) {
    const int other = pressedMode == kKeysMode ? kChordsMode : kKeysMode;
    if (padMode == other && menuShown) return {.close = true};
    return toggledMenu(padMode == pressedMode, menuShown, pressedMode == kKeysMode ? kPatternKey : kChordSet);
}

ModeButtonMenu touchPadButtonMenu(int bits, TouchPadModeButton button, bool menuShown) {
    return toggledMenu(touchPadButtonShowsMenu(bits, button), menuShown, touchPadButtonMenuParameter(button));
}

}  // namespace tonvaro
