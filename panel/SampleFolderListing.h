#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tonvaro {

// One entry of a listed folder.
struct FolderEntry {
    std::string name;
    bool isFolder = false;
    bool operator==(const FolderEntry&) const = default;
};

// The folder `relative` inside `root` (the sample browser's root), its
// entries sorted by name ignoring case. The folder must lie inside the root
// once links and ".." are resolved: a path that leads out of it, like one
// that does not exist or cannot be read, gives none. Entries that are
// neither a file nor a folder (dangling links), and links leading out of the
// root, are left out.
std::optional<std::vector<FolderEntry>> listSampleFolder(const std::filesystem::path& root,
                                                         const std::string& relative);

// Whether a name has one of the extensions, compared ignoring case
// ("wav" matches "Kick.WAV").
bool hasExtension(const std::string& name, std::initializer_list<const char*> extensions);

}  // namespace tonvaro
