#pragma once

#include <filesystem>
#include <vector>

#include "platform/plist/Value.h"

namespace tonvaro {

class SampleCache;

// Moving pool samples into and out of share archives. Sample files and
// catalogue entries from an archive come from outside: a file name that would
// leave its folder, a dictionary without a digest or a name already taken by
// another sample is never written over the user's pool.
class ArchiveSamples {
public:
    ArchiveSamples() = delete;

    // Writes each distinct sample the pool can give under a new random name
    // in `folder`; the number written.
    static int writeSamples(SampleCache& cache, const std::vector<plist::Data>& hashes,
                            const std::filesystem::path& folder);
    // Copies the pool files of the catalogue entries into `folder`/samples;
    // the number of distinct files copied.
    static int copyPoolFiles(const plist::Dictionary& catalog, const std::filesystem::path& folder);
    // The catalogue entries of the samples the pattern uses.
    static plist::Dictionary entriesFor(const plist::Dictionary& catalog, const std::vector<plist::Data>& hashes);
    // Adds every sample dictionary of `folder` that the pool lacks, with the
    // given "ref"; the catalogue is written once at the end.
    static void addMissingSamples(SampleCache& cache, const std::filesystem::path& folder, int64_t ref);
    // Adds an archive's catalogue with its files: a digest the pool has with
    // its file in place keeps the local file; others get a file of their own.
    static void mergeCatalog(SampleCache& cache, const plist::Dictionary& archiveCatalog,
                             const std::filesystem::path& archiveFolder);
};

}  // namespace tonvaro
