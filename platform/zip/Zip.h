#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tonvaro::zip {

// What an archive may hold before unzipInto() refuses it. Archives come from
// outside, so the counts and sizes are bounded before anything is written.
struct UnzipLimits {
    uint64_t maxEntries = 20000;
    uint64_t maxEntryBytes = uint64_t(512) << 20;
    uint64_t maxTotalBytes = uint64_t(2) << 30;
};

// Writes a ZIP archive of the folder's contents (names relative to the
// folder, files and subfolders; links are left out) to `archivePath`,
// atomically: on failure no archive and no temporary file is left.
bool zipFolder(const std::filesystem::path& folder, const std::filesystem::path& archivePath,
               std::string* error = nullptr);

// Extracts the archive into `folder` (created when missing). Refuses, before
// writing anything, archives that are unreadable or exceed the limits and
// entries whose name could leave the folder (absolute, "..", "\", NUL, empty
// parts), links and encrypted entries; while writing it refuses data longer
// than an entry declared, a name given twice and any link met on the way in
// the folder. On failure everything this call created is removed again.
bool unzipInto(const std::filesystem::path& archivePath, const std::filesystem::path& folder,
               const UnzipLimits& limits = {}, std::string* error = nullptr);

}  // namespace tonvaro::zip
