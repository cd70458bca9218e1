#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tonvaro::files {

// The folder of bundle resources: the one set for testing, else
// $TONVARO_RESOURCES, else the folder this build generates them into.
std::filesystem::path resourceFolder();

// "<resource folder>/<name>.<type>" (just the name when `type` is empty) when
// something exists there.
std::optional<std::filesystem::path> resourcePath(std::string_view name, std::string_view type);

// Points resourceFolder() at `folder` until reset.
void setResourceFolderForTesting(std::filesystem::path folder);
void resetResourceFolderForTesting();

}  // namespace tonvaro::files
