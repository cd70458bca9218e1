#pragma once

#include <string>
#include <string_view>

namespace tonvaro {

// A typed name made fit to name a file inside a folder: path separators and
// "|" become "_", ":" "?" "*" and NUL go, ">" and "<" become "(" and ")",
// leading dots go (while two or more characters are left), the ends are
// trimmed of white space; a name that would refer to the folder itself or
// its parent comes out empty.
std::string validateFilename(std::string_view text);

}  // namespace tonvaro
