#include "platform/files/Leftovers.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

namespace tonvaro::files {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSuffix = 6;

bool isAlphanumeric(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool isAtomicWriteTemporary(std::string_view name) {
    if (name.size() < 3 + kSuffix || name.front() != '.' || name[name.size() - kSuffix - 1] != '.') return false;
    return std::ranges::all_of(name.substr(name.size() - kSuffix), isAlphanumeric);
}

void removeAtomicWriteLeftovers(const fs::path& folder, const fs::path& keepOut) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code kind;
        if (!keepOut.empty() && it->path() == keepOut) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(kind) && !it->is_symlink(kind) && isAtomicWriteTemporary(it->path().filename().string()))
            fs::remove(it->path(), kind);
    }
}

}  // namespace tonvaro::files
