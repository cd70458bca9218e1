#include "app/ArchiveSamples.h"

#include <set>
#include <system_error>

#include "engine/store/SampleCache.h"
#include "engine/store/TAVFile.h"
#include "platform/crypto/Base64.h"
#include "platform/plist/Reader.h"
#include "platform/plist/Writer.h"

namespace tonvaro {

namespace fs = std::filesystem;

namespace {

const std::string* fileOf(const plist::Value& entry) {
    const plist::Value* file = entry.find("file");
    return file ? file->string() : nullptr;
}

// "<folder>/<base>.plist" under the same rules as the pool's own names.
std::optional<fs::path> sampleFileIn(const fs::path& folder, const std::string& base) {
    const std::optional<fs::path> pool = SampleCache::poolFilePath(base);
    if (!pool) return std::nullopt;
    return folder / pool->filename();
}

std::string newPoolBase() {
    return TAVFile::randomFileNameInFolder(SampleCache::poolFolder(), "plist").stem().string();
}

std::optional<std::string> hashKeyOf(const plist::Dictionary& sample) {
    auto hash = sample.find("hash");
    if (hash == sample.end() || !hash->second.data() || hash->second.data()->empty()) return std::nullopt;
    if (sample.find("data") == sample.end()) return std::nullopt;
    return crypto::base64Encode(*hash->second.data());
}

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

}  // namespace

int ArchiveSamples::writeSamples(SampleCache& cache, const std::vector<plist::Data>& hashes, const fs::path& folder) {
    std::set<std::string> collected;
    int written = 0;
    for (const plist::Data& hash : hashes) {
        if (!collected.insert(crypto::base64Encode(hash)).second) continue;
        const std::optional<plist::Dictionary> sample = cache.obtainSampleWithHash(hash);
        if (!sample) {
            collected.erase(crypto::base64Encode(hash));
            continue;
        }
        if (plist::writeFileAtomic(TAVFile::randomFileNameInFolder(folder, "plist"), *sample)) ++written;
    }
    return written;
}

plist::Dictionary ArchiveSamples::entriesFor(const plist::Dictionary& catalog, const std::vector<plist::Data>& hashes) {
    plist::Dictionary entries;
    for (const plist::Data& hash : hashes) {
        const std::string key = crypto::base64Encode(hash);
        if (auto entry = catalog.find(key); entry != catalog.end()) entries[key] = entry->second;
    }
    return entries;
}

int ArchiveSamples::copyPoolFiles(const plist::Dictionary& catalog, const fs::path& folder) {
    TAVFile::checkFolderAtPath(folder / SampleCache::kFolderName);
    int copied = 0;
    for (const auto& [key, entry] : catalog) {
        const std::string* base = fileOf(entry);
        const std::optional<fs::path> from = base ? SampleCache::poolFilePath(*base) : std::nullopt;
        if (!from || !isRegularFile(*from)) continue;
        if (TAVFile::copyFile(*from, folder / SampleCache::kFolderName / from->filename())) ++copied;
    }
    return copied;
}

void ArchiveSamples::addMissingSamples(SampleCache& cache, const fs::path& folder, int64_t ref) {
    std::error_code ec;
    auto held = SampleCache::lockCatalogue();
    plist::Dictionary catalog = cache.getSamplePoolCatalog();
    bool changed = false;
    for (const fs::directory_entry& file : fs::directory_iterator(folder, ec)) {
        if (file.path().filename() == SampleCache::kCatalogueFileName || !isRegularFile(file.path())) continue;
        std::optional<plist::Value> value = plist::readFile(file.path());
        const plist::Dictionary* sample = value ? value->dictionary() : nullptr;
        const std::optional<std::string> key = sample ? hashKeyOf(*sample) : std::nullopt;
        if (!key || catalog.count(*key)) continue;
        const std::string base = newPoolBase();
        if (!plist::writeFileAtomic(*SampleCache::poolFilePath(base), *sample)) continue;
        catalog[*key] = plist::Dictionary{{"ref", ref}, {"file", base}};
        changed = true;
    }
    if (changed) cache.writeSamplePoolCatalog(catalog);
}

void ArchiveSamples::mergeCatalog(SampleCache& cache, const plist::Dictionary& archiveCatalog,
                                  const fs::path& archiveFolder) {
    auto held = SampleCache::lockCatalogue();
    plist::Dictionary catalog = cache.getSamplePoolCatalog();
    for (const auto& [key, entry] : archiveCatalog) {
        const std::string* base = fileOf(entry);
        const std::optional<fs::path> from = base ? sampleFileIn(archiveFolder, *base) : std::nullopt;
        if (!from || !isRegularFile(*from) || !entry.dictionary()) continue;
        if (auto local = catalog.find(key); local != catalog.end()) {
            const std::string* localBase = fileOf(local->second);
            const auto localPath = localBase ? SampleCache::poolFilePath(*localBase) : std::nullopt;
            if (localPath && isRegularFile(*localPath)) continue;
        }
        const std::string target = isRegularFile(*SampleCache::poolFilePath(*base)) ? newPoolBase() : *base;
        if (!TAVFile::copyFileWithOverwrite(*from, *SampleCache::poolFilePath(target))) continue;
        plist::Dictionary added = *entry.dictionary();
        added["file"] = target;
        catalog[key] = std::move(added);
    }
    cache.writeSamplePoolCatalog(catalog);
}

}  // namespace tonvaro
