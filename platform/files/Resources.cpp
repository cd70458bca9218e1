#include "platform/files/Resources.h"

#include <cstdlib>
#include <string>

namespace tonvaro::files {

namespace {

std::optional<std::filesystem::path>& folderForTesting() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

}  // namespace

std::filesystem::path resourceFolder() {
    if (folderForTesting()) return *folderForTesting();
    if (const char* folder = std::getenv("TONVARO_RESOURCES"); folder && *folder) return folder;
    return TONVARO_BUILD_RESOURCE_DIR;
}

std::optional<std::filesystem::path> resourcePath(std::string_view name, std::string_view type) {
    std::string fileName(name);
    if (!type.empty()) fileName.append(".").append(type);
    std::filesystem::path path = resourceFolder() / fileName;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return std::nullopt;
    return path;
}

void setResourceFolderForTesting(std::filesystem::path folder) { folderForTesting() = std::move(folder); }

void resetResourceFolderForTesting() { folderForTesting().reset(); }

}  // namespace tonvaro::files
