#pragma once

#include <string>

#include "platform/unit/UnitBase.h"
#include "plugin/lv2/Lv2PortLayout.h"

namespace tonvaro::lv2 {

// The Turtle files of a build's bundle, describing `unit` (its busses and
// its parameters' ranges and current values as defaults): the manifest,
// naming the library `binary`, and the plug-in's own description.
std::string manifestTurtle(const Lv2Build& build, const std::string& binary);
std::string pluginTurtle(const Lv2Build& build, const unit::UnitBase& unit);

// A port symbol made of the parameter's identifier: letters, digits and
// underscores, never starting with a digit.
std::string portSymbol(const std::string& identifier);

}  // namespace tonvaro::lv2
