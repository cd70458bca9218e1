#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tonvaro {

// Writes bytes to a temporary file beside `path`, flushes it to disk and
// renames it over `path`: the path holds its old contents or all the new
// ones, never a part. False with the reason when any step fails (the
// temporary file is then removed).
// Writes all bytes to an open file descriptor, going on after short writes
// and interruptions; false on an error.
bool writeAllBytes(int fd, std::string_view bytes);

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace tonvaro
