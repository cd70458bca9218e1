#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/plist/Value.h"

namespace tonvaro::factorycontent {

// The part type code a source names, checked against the sound catalogue
// (QBDSP::pcmSampleList): "kick:2" (the second sound of the kick group),
// "instrument:1", or the name of a synthesizer type or catalogue sound.
// None when the catalogue offers no such sound.
std::optional<int32_t> resolvePartType(const std::string& type, const plist::Value& catalogue);

}  // namespace tonvaro::factorycontent
