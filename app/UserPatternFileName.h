#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tonvaro {

// The number a user pattern file's name carries: "pat" followed by decimal
// digits and ".plist" ("pat007.plist" is 7). None for any other name, so
// that clearing the pattern files never touches the other files that share
// the product folder.
std::optional<int32_t> userPatternNumberOfFileName(std::string_view name);

}  // namespace tonvaro
