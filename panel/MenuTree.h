#pragma once

#include <cstdint>
#include <optional>

#include "platform/plist/Value.h"

namespace tonvaro {

// The screen addresses its menus by their index in the tree.
enum MenuIndex : int32_t { kPartMenu = 0, kPatternMenu, kUtilsMenu, kSongMenu, kSettingsMenu, kMenuCount };

// The plug-in's menu tree: five folders in MenuIndex order, in the node form
// of MenuNodes.h. The multi-output build adds the "Output To" item to the Part
// menu and "Save Bus Assignment" to the Settings menu. Immutable; built once
// per process and never freed.
const plist::Array& menuTree(bool multiOutput);

// The app's menu tree: "Part", "Pattern", "Utils" and "Song", in MenuIndex
// order, in the same node form. Unlike the plug-ins' tree it sets the
// pattern tempo itself ("Tempo"), carries the pattern chain, "Delete All User
// Patterns" and the song items, and keeps the app's settings out of the
// menus. Immutable; built once per process and never freed.
const plist::Array& appMenuTree();

// Builds both trees, then the key, scale, colour, filter and note name tables,
// so that the screen's first use finds them ready; called once at load.
void buildScreenTables();

// Where an item sits: its menu and its row, counting only items with a number.
struct MenuItemPlace {
    int32_t menu = 0;
    int32_t row = 0;
    bool operator==(const MenuItemPlace&) const = default;
};

// The first item, menus and items searched in order, whose stored number
// equals `number` (a part parameter by its part-independent number 1..63).
std::optional<MenuItemPlace> findMenuItem(const plist::Array& tree, int32_t number);

}  // namespace tonvaro
