#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tonvaro {

// A private work folder for one export, "exports/<kind>-XXXXXX" in the shared
// container, made with a unique name so that no other export or archive
// operation can empty it under this one. The folder and everything in it go
// with the object, unless release() hands them over to the caller.
class ExportStaging {
public:
    // None, with the reason, when the folder cannot be made.
    static std::optional<ExportStaging> create(std::string_view kind, std::string* error = nullptr);
    static std::filesystem::path exportsFolder();
    // Removes the work folders an export left when the app ended during it
    // (at start-up, before any export runs); how many went.
    static int clearLeftovers();

    ExportStaging(ExportStaging&& other) noexcept;
    ExportStaging& operator=(ExportStaging&& other) noexcept;
    ExportStaging(const ExportStaging&) = delete;
    ExportStaging& operator=(const ExportStaging&) = delete;
    ~ExportStaging();

    const std::filesystem::path& folder() const { return folder_; }
    // Keeps the folder on disk after this object goes; its path.
    std::filesystem::path release();
    // Deletes the folder now.
    void remove();

private:
    explicit ExportStaging(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::filesystem::path folder_;
};

}  // namespace tonvaro
