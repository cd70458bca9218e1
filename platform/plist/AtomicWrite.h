#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tonvaro::plist {

// Replaces the file at `path` with `bytes` so that a reader, in this or any
// other process, sees either the old file or the new one, never a mixture,
// and a crash leaves one of the two: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is renamed over the
// target; then the folder is flushed so the rename itself lasts. On failure
// the old file is untouched, no temporary file is left, and `error` says why.
bool writeBytesAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace tonvaro::plist
