#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tonvaro::zip {

// The relative path an archive entry name stands for, or none when the name
// could leave the folder it is extracted into or is no plain relative path:
// empty, absolute, with a backslash, a NUL, an empty, "." or ".." part. A
// trailing "/" (a folder entry) is allowed.
std::optional<std::filesystem::path> safeEntryPath(std::string_view name);

}  // namespace tonvaro::zip
