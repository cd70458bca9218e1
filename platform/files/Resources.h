#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tonvaro::files {

// The folder of bundle resources: the one set for testing, else the one a
// plug-in found in its own bundle, else $TONVARO_RESOURCES, else the one an
// installed program has beside it, else the folder this build generates
// them into.
std::filesystem::path resourceFolder();

// The resources installed with a program: "<prefix>/bin/tonvaro" has them in
// "<prefix>/share/tonvaro-resources". None when that folder does not exist
// (a program run from its build folder).
std::optional<std::filesystem::path> installedResourceFolder(const std::filesystem::path& executable);

// A plug-in's resources travel inside its bundle: it names the folder when
// it is instantiated. The first folder named in a process stays (every
// bundle of a build holds the same resources).
void useBundleResourceFolder(const std::filesystem::path& folder);

// "<resource folder>/<name>.<type>" (just the name when `type` is empty) when
// something exists there.
std::optional<std::filesystem::path> resourcePath(std::string_view name, std::string_view type);

// Points resourceFolder() at `folder` until reset.
void setResourceFolderForTesting(std::filesystem::path folder);
void resetResourceFolderForTesting();

}  // namespace tonvaro::files
