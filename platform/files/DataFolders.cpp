#include "platform/files/DataFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tonvaro::files {

namespace {

std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

std::filesystem::path homeFolder() {
    if (auto home = environmentPath("HOME")) return *home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
    return std::filesystem::temp_directory_path();
}

}  // namespace

std::filesystem::path dataRoot() {
    if (auto root = environmentPath("TONVARO_HOME")) return *root;
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    if (auto data = environmentPath("XDG_DATA_HOME"); data && data->is_absolute()) return *data / "tonvaro";
    return homeFolder() / ".local" / "share" / "tonvaro";
}

std::filesystem::path groupContainer() { return dataRoot() / "group"; }

std::filesystem::path documentsFolder() { return dataRoot() / "documents"; }

}  // namespace tonvaro::files
