#include "platform/files/Resources.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace tonvaro::files {

namespace {

std::optional<std::filesystem::path>& folderForTesting() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// Named once, on the host's thread; read by any thread.
struct BundleFolder {
    std::mutex mutex;
    std::optional<std::filesystem::path> folder;
};

BundleFolder& bundleFolder() {
    static BundleFolder bundle;
    return bundle;
}

}  // namespace

void useBundleResourceFolder(const std::filesystem::path& folder) {
    BundleFolder& bundle = bundleFolder();
    std::lock_guard lock(bundle.mutex);
    if (!bundle.folder) bundle.folder = folder;
}

std::filesystem::path resourceFolder() {
    if (folderForTesting()) return *folderForTesting();
    {
        BundleFolder& bundle = bundleFolder();
        std::lock_guard lock(bundle.mutex);
        if (bundle.folder) return *bundle.folder;
    }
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
