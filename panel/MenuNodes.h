#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/plist/Value.h"

namespace tonvaro {

// The node form shared by every menu and settings table: a folder is a
// dictionary {"N" name, "M" title, "I" items}; an item is {"N" label,
// "P" number}; a separator is an item whose label begins with "-" and has no
// number. The readers below tolerate nodes that lack a key.

plist::Value makeMenuItem(std::string label, int32_t number);
plist::Value makeMenuSeparator();
plist::Value makeMenuFolder(std::string name, std::string title, plist::Array items);

// A separator draws a divider and is never a row.
bool isMenuSeparator(const plist::Value& item);
// The item's "P"; empty for a separator or an item without a number.
std::optional<int32_t> menuItemNumber(const plist::Value& item);
// The item's "N", or the folder's; empty when absent.
std::string menuNodeName(const plist::Value& node);
// The folder's "M"; empty when absent.
std::string menuFolderTitle(const plist::Value& folder);
// The folder's "I"; an empty array when absent.
const plist::Array& menuFolderItems(const plist::Value& folder);

}  // namespace tonvaro
