#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonvaro {

// A name the user typed, made a file name: separators become "_", ":" "?"
// and "*" go, ">" and "<" become "(" and ")", leading dots go (while two or
// more characters are left), and the ends are trimmed of white space.
std::string validateExportName(std::string_view typed);

// The cleaned name when it can name an entry inside a folder: none for an
// empty name or one that would stand for the folder itself ("." or "..").
std::optional<std::string> exportEntryName(std::string_view typed);

}  // namespace tonvaro
