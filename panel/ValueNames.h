#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/QBParam.h"
#include "panel/NameTables.h"

namespace tonvaro {

// The names of the values of a list parameter, keyed by value, for the menus'
// value suffixes and the pick lists. A part address gives the names of its
// parameter number, whichever part it belongs to; "Output To" has its own bus
// names; any other action code, and every parameter shown as a number, has
// none. Ranges that the parameter table gives are read from it on each call.
// "Osc Controls" (38) is named by what the current part plays, its partType.
// Keys that a name source does not cover are named by their number.
std::optional<NameTable> valuesForParameter(QBParam address, int32_t currentPartType);

}  // namespace tonvaro
