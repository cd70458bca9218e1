#include "platform/zip/EntryName.h"

namespace tonvaro::zip {

std::optional<std::filesystem::path> safeEntryPath(std::string_view name) {
    if (name.ends_with('/')) name.remove_suffix(1);
    if (name.empty() || name.front() == '/') return std::nullopt;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return std::nullopt;
    std::filesystem::path result;
    while (true) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        result /= std::string(part);
        if (slash == std::string_view::npos) return result;
        name.remove_prefix(slash + 1);
    }
}

}  // namespace tonvaro::zip
