#pragma once

#include <string>

namespace tonvaro {

struct one_parameter;

// A part parameter as the screen shows it while it changes: the row's name
// and its value (": On", ": L 32", ": 64", ": +0.50", ...).
std::string parameterText(const one_parameter& row, float value);

}  // namespace tonvaro
