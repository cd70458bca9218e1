#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "panel/ListRow.h"
#include "panel/MenuNumbers.h"
#include "platform/plist/Value.h"

namespace tonvaro {

class QBDSP;

// The menus as screen lists: the folder list of menus and the item list of
// one menu with each item's current value and availability. The tree is the
// caller's (each front panel has its own); song mode decides which menus the
// folder list shows: menus 0, 1, 2 and 4 outside song mode, 3 on in it.

// The menu index of folder row `row`.
int32_t menuIndexForFolderRow(int32_t row, bool songMode);
// The folder row that shows menu `menu`; none while the menu is hidden.
std::optional<int32_t> folderRowForMenuIndex(int32_t menu, bool songMode);

RowList menuFolderRows(const plist::Array& tree, bool songMode);

// The top line while menu `menu` is open: its "M", or for the Part menu
// outside song mode "Part 03 Settings" with the current part.
std::string menuTitle(const plist::Array& tree, int32_t menu, bool songMode, int32_t curPart);

// What the item list needs beyond the engine: the current part's output bus
// (only the multi-output build's "Output To" reads it).
struct MenuListContext {
    int32_t currentPartBus = 0;
    // The plug-in's tempo follows its host: "Tempo" is shown but not edited.
    // The app sets its own tempo, shown with its unit.
    bool tempoFromHost = true;
    // The app's song menu reads the current song ("NAME", "GTMP", "BPM");
    // without one its items show their label alone.
    const plist::Dictionary* currentSong = nullptr;
};

// The rows of menu `menu`, tagged with each item's stored number; items that
// do not apply now read ": ---" (or their value, for "Osc Controls" and
// "Original BPM") and are disabled. An index outside the tree gives no rows.
RowList menuItemRows(const plist::Array& tree, int32_t menu, const QBDSP& engine, const MenuListContext& context);

// The text of one item row and whether it may be chosen.
struct MenuItemText {
    std::string text;
    bool enabled = true;
};
MenuItemText menuItemText(const std::string& label, int32_t number, const QBDSP& engine,
                          const MenuListContext& context);

// Where the menus open for a parameter or action (a panel page button's
// jump to its menu item): the folder row and item row of the first item
// carrying the number, and whether ENTER follows at once (not for actions and
// "Start with Host"). None when no item carries it or its menu is hidden in
// the current mode.
struct MenuPlace {
    int32_t folderRow = 0;
    int32_t itemRow = 0;
    bool enterAtOnce = true;
};
std::optional<MenuPlace> menuPlaceForParameter(const plist::Array& tree, int32_t number, bool songMode);

}  // namespace tonvaro
