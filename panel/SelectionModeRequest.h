#pragma once

namespace tonvaro {

// The selection modes of the screen: 0 the main display, 1 sound sources,
// 2 part presets, 3 filter types, 4 modulator types, 5 insert-effect types,
// 6 menus and value lists, 7 the pattern selector.
enum SelectionMode : int {
    kMainDisplay = 0,
    kWaveSelector = 1,
    kPresetSelector = 2,
    kFilterSelector = 3,
    kModulatorSelector = 4,
    kEffectSelector = 5,
    kMenus = 6,
    kPatternSelector = 7,
};

// What a request for a selection mode does. A request for the menus while
// they are shown presses the screen's ENTER instead; a request for the mode
// already on closes it, as does 0; an unknown mode gives the main display.
struct SelectionModeChange {
    bool pressEnter = false;
    int mode = kMainDisplay;
};
SelectionModeChange resolveSelectionMode(int current, int requested);

// The button that shows a mode: 1 WAVE, 3 filter TYPE, 4 modulator TYPE,
// 5 effect TYPE, 6 ENTER; 0 none.
int selectionModeButton(int mode);

}  // namespace tonvaro
