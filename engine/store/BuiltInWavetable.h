#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tonvaro {

// A part's source path ("sfo") that holds "/tVwT/" names one of the bundle's
// built-in wavetables; such a table is imported again from the bundle when
// the sample pool no longer holds it.
namespace builtinwavetable {

inline constexpr std::string_view kFolderMark = "/tVwT/";

bool isBuiltIn(std::string_view sourcePath);

// The bundle's "Waves/<name>.tvw" for the last path component of a built-in
// source path (a trailing ".tvw" of that component is not doubled). The
// path comes from stored patterns and presets: a component that is empty,
// "." or "..", or holds a backslash names nothing, as does a file the bundle
// does not have.
std::optional<std::filesystem::path> bundleFile(std::string_view sourcePath);

}  // namespace builtinwavetable
}  // namespace tonvaro
