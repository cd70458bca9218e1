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

// Looked up once: the program does not move while it runs.
const std::optional<std::filesystem::path>& installedFolderOfThisProgram() {
    static const std::optional<std::filesystem::path> folder = [] {
        std::error_code error;
        const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::nullopt : installedResourceFolder(executable);
    }();
    return folder;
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
    if (const auto& installed = installedFolderOfThisProgram()) return *installed;
    return TONVARO_BUILD_RESOURCE_DIR;
}

std::optional<std::filesystem::path> installedResourceFolder(const std::filesystem::path& executable) {
    const std::filesystem::path folder =
        (executable.parent_path() / TONVARO_INSTALLED_RESOURCE_DIR_FROM_BINARY).lexically_normal();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    return folder;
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
