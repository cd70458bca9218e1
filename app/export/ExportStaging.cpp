/*
 * Makes, owns and deletes a uniquely named work folder. A non-empty folder_ means this object has
 * to delete that folder; an empty one means it owns nothing. Moving from, releasing or removing
 * therefore clears the path, and the destructor then leaves the disk alone.
 */
#include "app/export/ExportStaging.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/DataFolders.h"

namespace tonvaro {

namespace fs = std::filesystem;

std::filesystem::path ExportStaging::exportsFolder() { return files::groupContainer() / "exports"; }

std::optional<ExportStaging> ExportStaging::create(std::string_view kind, std::string* error) {
    std::error_code ec;
    fs::create_directories(exportsFolder(), ec);
    std::string pattern = (exportsFolder() / (std::string(kind) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern then holds the real path. Testing
    // ec first keeps a failed parent folder's own reason.
    if (ec || !::mkdtemp(pattern.data())) {
        if (error) *error = "cannot make a work folder in " + exportsFolder().string() + ": " +
                            (ec ? ec.message() : std::string(std::strerror(errno)));
        return std::nullopt;
    }
    return ExportStaging(fs::path(pattern));
}

int ExportStaging::clearLeftovers() {
    std::vector<fs::path> left;
    std::error_code ec;
    // Paths are gathered first, because deleting entries during the iteration could change what it
    // visits.
    for (const fs::directory_entry& entry : fs::directory_iterator(exportsFolder(), ec)) left.push_back(entry.path());
    int removed = 0;
    for (const fs::path& path : left) {
        std::error_code ignored;
        if (fs::remove_all(path, ignored) > 0 && !ignored) ++removed;
    }
    return removed;
}

ExportStaging::ExportStaging(ExportStaging&& other) noexcept : folder_(std::move(other.folder_)) {
    // A moved-from path has an unspecified value, so it is cleared explicitly.
    other.folder_.clear();
}

ExportStaging& ExportStaging::operator=(ExportStaging&& other) noexcept {
    if (this != &other) {
        remove();
        folder_ = std::move(other.folder_);
        other.folder_.clear();
    }
    return *this;
}

ExportStaging::~ExportStaging() { remove(); }

fs::path ExportStaging::release() {
    fs::path kept = std::move(folder_);
    folder_.clear();
    return kept;
}

void ExportStaging::remove() {
    if (folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    folder_.clear();
}

}  // namespace tonvaro
