#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/sheetgen/Frame.h"

namespace tonvaro::sheetgen {

// The frames drawn for the named sheet (empty for an unknown name).
FrameList framesOfSheet(std::string_view sheet);

// True when the frames carry exactly the required names, each once;
// otherwise `error` lists what is missing, extra or doubled.
bool checkFrameNames(const FrameList& frames, const std::vector<std::string>& required, std::string* error);

}  // namespace tonvaro::sheetgen
