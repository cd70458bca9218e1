#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tonvaro {

// Names keyed by an integer value, iterated in ascending key order.
using NameTable = std::map<int32_t, std::string>;

// The screen's name tables: immutable, built once per process, never freed.
const std::vector<std::string>& keyNames();    // the 12 keys of the pattern key, "C" .. "B"
const std::vector<std::string>& noteNames();   // the same 12 names, for pads, chords and steps
const std::vector<std::string>& colorNames();  // the 10 part colours by colour value, "BLACK" .. "WHITE"
const NameTable& filterNames();                // filter types 0..17
const NameTable& scaleNames();                 // scales 0..35

// The name keyed by the integer part of `value` (3.0 and 3.7 find key 3);
// null when there is none, including for values that are not finite.
const std::string* nameForValue(const NameTable& names, double value);
// The name at the integer part of `value`; null outside the array.
const std::string* nameForValue(const std::vector<std::string>& names, double value);

}  // namespace tonvaro
