#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tonvaro::files {

// A fresh, empty data root for a generator or a test: points TONVARO_HOME at a
// new temporary folder for the object's lifetime, then restores the previous
// value and removes the folder, so the user's data is never touched.
class ScratchDataRoot {
public:
    ScratchDataRoot();
    ~ScratchDataRoot();
    ScratchDataRoot(const ScratchDataRoot&) = delete;
    ScratchDataRoot& operator=(const ScratchDataRoot&) = delete;

    const std::filesystem::path& path() const { return root_; }

private:
    std::filesystem::path root_;
    std::optional<std::string> previous_;
};

}  // namespace tonvaro::files
