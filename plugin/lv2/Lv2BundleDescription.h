#pragma once

#include <string>

#include "platform/unit/UnitBase.h"
#include "plugin/lv2/Lv2PortLayout.h"

namespace tonvaro::lv2 {

// The plug-in's version as LV2 counts it (the project's minor and patch numbers).
struct Lv2Version {
    int minor = 0;
    int micro = 0;
};

// The Turtle files of a build's bundle, describing `unit` (its busses, its
// parameters' ranges and current values as defaults, its MIDI outputs): the
// manifest, naming the library `binary`, and the plug-in's own description.
std::string manifestTurtle(const Lv2Build& build, const std::string& binary);
std::string pluginTurtle(const Lv2Build& build, const unit::UnitBase& unit, const Lv2Version& version);

// A port symbol made of the parameter's identifier: letters, digits and
// underscores, never starting with a digit.
std::string portSymbol(const std::string& identifier);

}  // namespace tonvaro::lv2
