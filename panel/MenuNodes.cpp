/*
 * Builds and reads the dictionary nodes that menu tables are made of. The makers write the keys
 * "N", "P", "M" and "I"; the readers look the same keys up and turn a missing key or a value of
 * another type into an empty result, so a caller can walk a tree without checking each node first.
 */
#include "panel/MenuNodes.h"

#include <limits>

namespace tonvaro {
namespace {

std::string stringAt(const plist::Value& node, std::string_view key) {
    const plist::Value* value = node.find(key);
    const std::string* text = value ? value->string() : nullptr;
    return text ? *text : std::string();
}

}  // namespace

plist::Value makeMenuItem(std::string label, int32_t number) {
    return plist::Dictionary{{"N", std::move(label)}, {"P", number}};
}

plist::Value makeMenuSeparator() { return plist::Dictionary{{"N", "---"}}; }

plist::Value makeMenuFolder(std::string name, std::string title, plist::Array items) {
    return plist::Dictionary{{"N", std::move(name)}, {"M", std::move(title)}, {"I", std::move(items)}};
}

bool isMenuSeparator(const plist::Value& item) { return menuNodeName(item).starts_with('-'); }

std::optional<int32_t> menuItemNumber(const plist::Value& item) {
    // The label decides before "P" is looked at: an item whose label begins with "-" has no number
    // even if it carries one.
    if (isMenuSeparator(item)) return std::nullopt;
    const plist::Value* number = item.find("P");
    const std::optional<int64_t> value = number ? number->integer() : std::nullopt;
    // Plist integers are read as 64 bits; one outside int32_t counts as absent, since narrowing it
    // could turn it into some other item's number.
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(*value);
}

std::string menuNodeName(const plist::Value& node) { return stringAt(node, "N"); }

std::string menuFolderTitle(const plist::Value& folder) { return stringAt(folder, "M"); }

const plist::Array& menuFolderItems(const plist::Value& folder) {
    // The function returns a reference, so the empty fallback has to outlive the call.
    static const plist::Array kNoItems;
    const plist::Value* items = folder.find("I");
    const plist::Array* array = items ? items->array() : nullptr;
    return array ? *array : kNoItems;
}

}  // namespace tonvaro
