#pragma once

#include "engine/core/QBParam.h"

namespace tonvaro {

// The parts of the parameter address space beside the three parameter
// classes: the class bits, command codes and the mixer aliases.
inline constexpr QBParam kClassBits = 0xC00;    // bits 10-11: none set for a part parameter
inline constexpr QBParam kCommandBit = 0x8000;  // bit 15: a command code, no parameter
// The mixer aliases of each of the four part parameters that a channel strip
// shows: these + the part.
inline constexpr QBParam kPanAliases = kMixerAliasBase, kSendAliases = 0x8210, kLevelAliases = 0x8220,
                         kMuteAliases = 0x8230;

}  // namespace tonvaro
