#pragma once

#include <filesystem>
#include <string_view>

namespace tonvaro::files {

// Whether `name` is that of an atomic write's temporary file: "." + the
// target's name + "." + six letters or digits (mkostemp's suffix).
bool isAtomicWriteTemporary(std::string_view name);

// Removes the temporary files of atomic writes that a crash left in `folder`
// and the folders below it, except `keepOut` (links are not followed). For
// start-up, before anything of this program writes there.
void removeAtomicWriteLeftovers(const std::filesystem::path& folder, const std::filesystem::path& keepOut = {});

}  // namespace tonvaro::files
