#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tonvaro::test {

// A fresh, empty data root for one test: points TONVARO_HOME at a new
// temporary folder for the object's lifetime, then restores the previous
// value and removes the folder.
class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    TempDataRoot(const TempDataRoot&) = delete;
    TempDataRoot& operator=(const TempDataRoot&) = delete;

    const std::filesystem::path& path() const { return root_; }

private:
    std::filesystem::path root_;
    std::optional<std::string> previous_;
};

}  // namespace tonvaro::test
