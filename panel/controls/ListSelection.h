#pragma once

#include <optional>

namespace tonvaro::list {

// The row a selection by code leaves selected in both panels' lists among
// `rows` rows: an index out of range clears the selection (-1); a disabled
// row (`enabled(index)` false) is refused (none). It neither scrolls nor
// reports to a handler.
template <class Enabled>
std::optional<int> selectionByCode(int index, int rows, Enabled enabled) {
    const bool inRange = index >= 0 && index < rows;
    if (inRange && !enabled(index)) return std::nullopt;
    return inRange ? index : -1;
}

}  // namespace tonvaro::list
