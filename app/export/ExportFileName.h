#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonvaro {

// A name the user typed, cleaned by validateFilename (panel/FileNames.h),
// when it can name an entry inside a folder: none when nothing is left.
std::optional<std::string> exportEntryName(std::string_view typed);

}  // namespace tonvaro
