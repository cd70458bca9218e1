#pragma once

#include "panel/TouchPadModeBits.h"

namespace tonvaro {

// What a press of a mode button does to the screen's menus before the mode
// changes: the menu that shows closes, or the menu of the button's pattern
// parameter opens on its value list.
struct ModeButtonMenu {
    bool close = false;     // the panel returns to its main display
    int openParameter = 0;  // else the pattern parameter whose menu opens (0: none)
    bool operator==(const ModeButtonMenu&) const = default;
};

// KEYS (pad mode 3) and CHORDS (5): leaving the other one's mode closes a
// menu that shows; pressing the mode that is already on closes a menu that
// shows, else opens "Pattern key" (1034) or "Chord set" (1037).
ModeButtonMenu keysOrChordsMenu(int padMode, int pressedMode, bool menuShown);

// ARPEG, SCALE and MFX: pressing a button whose mode is already on closes a
// menu that shows, else opens its parameter's menu.
ModeButtonMenu touchPadButtonMenu(int bits, TouchPadModeButton button, bool menuShown);

}  // namespace tonvaro
