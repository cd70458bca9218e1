/*
 * Lists one folder of the sample browser and matches file extensions. The root and the requested
 * folder are both made canonical before they are compared, so links and ".." are resolved by then,
 * and each entry passes the same test before it is listed. A problem with the folder itself gives
 * no list, while a problem with a single entry only drops that entry.
 */
#include "panel/SampleFolderListing.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace tonvaro {
namespace fs = std::filesystem;
namespace {

std::string lowered(std::string text) {
    // Taking unsigned char keeps std::tolower defined for bytes above 127, which a signed char
    // would pass as negative numbers.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Whether `inner` is `outer` or lies below it (both canonical).
bool isInside(const fs::path& inner, const fs::path& outer) {
    // Compares whole components: "/s/Kit2" is not inside "/s/Kit", although a plain text prefix
    // test would say so.
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return false;
    return true;
}

}  // namespace

std::optional<std::vector<FolderEntry>> listSampleFolder(const fs::path& root, const std::string& relative) {
    std::error_code error;
    const fs::path base = fs::canonical(root, error);
    if (error) return std::nullopt;
    const fs::path rel(relative);
    if (rel.is_absolute()) return std::nullopt;
    const fs::path folder = fs::canonical(base / rel, error);
    if (error || !isInside(folder, base) || !fs::is_directory(folder, error)) return std::nullopt;

    std::vector<FolderEntry> entries;
    fs::directory_iterator it(folder, error), end;
    if (error) return std::nullopt;
    for (; it != end; it.increment(error)) {
        if (error) break;
        // A separate error code keeps an unreadable entry from ending the loop, which watches
        // error.
        std::error_code statError;
        const fs::file_status status = fs::status(it->path(), statError);
        if (statError) continue;
        const bool folderEntry = fs::is_directory(status), fileEntry = fs::is_regular_file(status);
        if (!folderEntry && !fileEntry) continue;
        // A link that leads out of the root is not offered either.
        const fs::path target = fs::canonical(it->path(), statError);
        if (statError || !isInside(target, base)) continue;
        entries.push_back({it->path().filename().string(), folderEntry});
    }
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const std::string la = lowered(a.name), lb = lowered(b.name);
        // Names that differ only in case, such as "Kick" and "kick", are ordered by their exact
        // spelling, so the order stays fixed.
        return la != lb ? la < lb : a.name < b.name;
    });
    return entries;
}

bool hasExtension(const std::string& name, std::initializer_list<const char*> extensions) {
    const std::string extension = lowered(fs::path(name).extension().string());
    // Covers names without an extension and names ending in a bare dot, so substr(1) has something
    // to compare.
    if (extension.size() < 2) return false;
    for (const char* wanted : extensions)
        if (extension.substr(1) == wanted) return true;
    return false;
}

}  // namespace tonvaro
