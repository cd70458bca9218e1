#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>

// What the fuzz targets share: a failed property stops the run with its
// reason (libFuzzer then keeps the input as a crash), and inputs that must
// come from a file are written to one.
namespace tonvaro::fuzz {

inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

inline bool allFinite(std::span<const float> samples) {
    for (float s : samples)
        if (!std::isfinite(s)) return false;
    return true;
}

inline std::span<const uint8_t> bytes(const uint8_t* data, std::size_t size) { return {data, size}; }

inline void writeFile(const std::filesystem::path& path, const uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Whether anything below `folder` is a link or escapes it once resolved.
inline bool staysInside(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_symlink()) return false;
        const fs::path resolved = fs::weakly_canonical(it->path(), ec);
        auto [end, unused] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
        if (end != base.end()) return false;
    }
    return true;
}

}  // namespace tonvaro::fuzz
