// The pool's files: the catalogue "samples/cat.plist", its rebuilding and
// reference counting, the clean-up of unreferenced samples and the pool
// files of single samples.
#include <limits>
#include <map>

#include "engine/store/SampleCache.h"
#include "engine/store/SampleCacheEntry.h"
#include "engine/store/SampleCacheRecord.h"
#include "engine/store/TAVFile.h"
#include "platform/crypto/Base64.h"
#include "platform/plist/Plist.h"

namespace tonvaro {

namespace fs = std::filesystem;

namespace {

using ReferenceCounts = std::map<crypto::Md4Digest, int64_t>;

void countReference(ReferenceCounts& counts, const plist::Value* hash) {
    const plist::Data* bytes = hash ? hash->data() : nullptr;
    if (!bytes || bytes->size() != crypto::Md4Digest{}.size()) return;
    crypto::Md4Digest digest;
    std::copy(bytes->begin(), bytes->end(), digest.begin());
    ++counts[digest];
}

std::optional<plist::Value> readPlist(const fs::path& path) {
    std::error_code ignored;
    if (!fs::is_regular_file(path, ignored)) return std::nullopt;
    return plist::readFile(path);
}

// User pattern files "pat%.3d.plist" refer to samples under part keys that
// contain "smp".
void countPatternReferences(ReferenceCounts& counts) {
    std::error_code error;
    for (auto it = fs::directory_iterator(TAVFile::pathToGroupsFile("", TAVFile::kProductFolder), error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= 9 || !name.starts_with("pat") || it->path().extension() != ".plist") continue;
        auto pattern = readPlist(it->path());
        if (!pattern || !pattern->dictionary()) continue;
        for (const auto& [key, value] : *pattern->dictionary()) {
            if (key.find("smp") != std::string::npos) countReference(counts, &value);
        }
    }
}

// User part presets: "smp", or "Sample" in older presets.
void countPresetReferences(ReferenceCounts& counts) {
    auto presets = readPlist(TAVFile::pathToGroupsFile("presets.plist", TAVFile::kProductFolder));
    if (!presets || !presets->array()) return;
    for (const plist::Value& preset : *presets->array()) {
        const plist::Value* hash = preset.find("smp");
        countReference(counts, hash ? hash : preset.find("Sample"));
    }
}

// How often the files name the sample under a catalogue key.
int64_t countFor(const ReferenceCounts& counts, const std::string& key) {
    auto bytes = crypto::base64Decode(key);
    crypto::Md4Digest digest{};
    if (!bytes || bytes->size() != digest.size()) return 0;
    std::copy(bytes->begin(), bytes->end(), digest.begin());
    auto counted = counts.find(digest);
    return counted == counts.end() ? 0 : counted->second;
}

bool isCatalogueKey(const std::string& key) {
    auto bytes = crypto::base64Decode(key);
    return bytes && bytes->size() == crypto::Md4Digest{}.size();
}

int64_t addClamped(int64_t count, int64_t delta) {
    int64_t sum;
    if (__builtin_add_overflow(count, delta, &sum)) sum = delta > 0 ? std::numeric_limits<int64_t>::max() : 0;
    return std::max<int64_t>(0, sum);
}

}  // namespace

plist::Dictionary SampleCache::getSamplePoolCatalog() {
    auto held = lockCatalogue();
    if (auto catalog = readCatalogueFile()) return std::move(*catalog);
    // A rebuild whose catalogue could not be written calls back in here;
    // it goes on with an empty catalogue instead of rebuilding again.
    if (rebuildingCatalogue_) return {};
    rebuildingCatalogue_ = true;
    recreateCatalogEmergency();
    recalculateDiskReferences();
    rebuildingCatalogue_ = false;
    return readCatalogueFile().value_or(plist::Dictionary{});
}

bool SampleCache::writeSamplePoolCatalog(const plist::Dictionary& catalog) {
    std::string error;
    auto held = lockCatalogue();
    if (plist::writeFileAtomic(catalogueFile(), catalog, &error)) return true;
    refuse(error);
    return false;
}

std::optional<plist::Dictionary> SampleCache::readCatalogueFile() {
    auto catalog = readPlist(catalogueFile());
    if (!catalog || !catalog->dictionary()) return std::nullopt;
    return std::move(*catalog->dictionary());
}

plist::Dictionary SampleCache::recreateCatalogEmergency() {
    auto held = lockCatalogue();
    if (auto catalog = readCatalogueFile()) return std::move(*catalog);
    plist::Dictionary catalog;
    plist::Dictionary sources;
    std::error_code error;
    for (auto it = fs::directory_iterator(poolFolder(), error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const fs::path& file = it->path();
        const std::string base = file.stem().string();
        if (file.filename() == kCatalogueFileName || file.extension() != ".plist") continue;
        if (!SampleCacheEntry::isSafeFileBase(base)) continue;  // also skips hidden and temporary files
        auto sample = readPlist(file);
        const plist::Value* hash = sample ? sample->find("hash") : nullptr;
        if (!hash || !hash->data() || hash->data()->size() != crypto::Md4Digest{}.size()) continue;

        const std::string key = crypto::base64Encode(*hash->data());
        const plist::Value* name = sample->find("name");
        // Built-in wavetables ("tvw") are factory content.
        const bool builtIn = name && name->string() && fs::path(*name->string()).extension() == ".tvw";
        const bool wavetable = sample->find("waves") != nullptr;
        catalog[key] = SampleCacheEntry{base, 0, wavetable && builtIn}.toValue();
        if (wavetable) {
            plist::Dictionary source{{"file", base}};
            if (builtIn) source["ROM"] = 1;
            sources[key] = std::move(source);
        }
    }
    catalog[std::string(kWavetableSourcesKey)] = std::move(sources);
    if (writeSamplePoolCatalog(catalog)) importFactoryLoops();
    return readCatalogueFile().value_or(std::move(catalog));
}

void SampleCache::recalculateDiskReferences() {
    auto held = lockCatalogue();
    plist::Dictionary catalog = recreateCatalogEmergency();
    recountReferences(catalog);
    writeSamplePoolCatalog(catalog);
}

// Samples the files name that are missing from the catalogue, or whose pool
// file is gone, are written back from a loaded slot when there is one.
void SampleCache::recountReferences(plist::Dictionary& catalog) {
    ReferenceCounts counts;
    countPatternReferences(counts);
    countPresetReferences(counts);
    for (auto& [key, value] : catalog) {
        if (key == kWavetableSourcesKey) continue;
        auto entry = SampleCacheEntry::from(value);
        if (!entry || entry->factory) continue;
        value = SampleCacheEntry{entry->file, countFor(counts, key), false}.toValue();
    }
    for (const auto& [digest, count] : counts) {
        const std::string key = crypto::base64Encode(plist::Data(digest.begin(), digest.end()));
        auto found = catalog.find(key);
        auto entry = found == catalog.end() ? std::nullopt : SampleCacheEntry::from(found->second);
        if (entry && hasPoolFile(*entry)) continue;
        if (entry && entry->factory) continue;
        auto sample = obtainSampleWithHash(plist::Data(digest.begin(), digest.end()));
        auto file = sample ? writePoolFile(*sample) : std::nullopt;
        if (file) catalog[key] = SampleCacheEntry{*file, count, false}.toValue();
    }
}

void SampleCache::deleteUnusedSamples() { deleteUnusedSamplesSparing(nullptr); }

// As deleteUnusedSamples, but the sample under `sparedKey` (just imported,
// not yet in a slot) stays. Files are deleted only once the catalogue that
// no longer names them is written, and never while a remaining entry still
// names them.
void SampleCache::deleteUnusedSamplesSparing(const std::string* sparedKey) {
    auto catalogueHeld = lockCatalogue();
    plist::Dictionary catalog = getSamplePoolCatalog();
    // What the files name now, not counts another program may have left
    // behind: a sample a stored pattern names is never deleted.
    recountReferences(catalog);
    plist::Dictionary sources;
    if (auto it = catalog.find(std::string(kWavetableSourcesKey)); it != catalog.end() && it->second.dictionary()) {
        sources = *it->second.dictionary();
    }
    const std::set<std::string> held = heldOrPlayingKeys();
    plist::Dictionary kept;
    std::set<std::string> keptFiles;
    std::vector<std::string> unusedFiles;
    for (const auto& [key, value] : catalog) {
        if (key == kWavetableSourcesKey) continue;
        auto entry = SampleCacheEntry::from(value);
        bool keep = false;
        if (!entry) {
            keep = false;  // no entry at all: nothing to keep, no file to trust
        } else if (entry->factory) {
            keep = true;
        } else if (!isCatalogueKey(key)) {
            keep = false;  // no sample hash leads here; its file may hold a sample still
        } else if (entry->ref > 0) {
            keep = hasPoolFile(*entry);
        } else {
            keep = held.contains(key) || (sparedKey && key == *sparedKey);
            if (!keep && entry->file) unusedFiles.push_back(*entry->file);
        }
        if (keep) {
            kept[key] = value;
            if (entry->file) keptFiles.insert(*entry->file);
        } else {
            sources.erase(key);
        }
    }
    kept[std::string(kWavetableSourcesKey)] = std::move(sources);
    if (!writeSamplePoolCatalog(kept)) return;
    for (const std::string& file : unusedFiles) {
        if (!keptFiles.contains(file)) TAVFile::deleteFile(*poolFilePath(file));
    }
}

void SampleCache::referenceDiskSample(const plist::Data& hash, int delta) {
    if (!digestOf(hash)) return;
    const std::string key = crypto::base64Encode(hash);
    auto held = lockCatalogue();
    plist::Dictionary catalog = getSamplePoolCatalog();
    auto found = catalog.find(key);
    auto entry = found == catalog.end() ? std::nullopt : SampleCacheEntry::from(found->second);
    if (entry && entry->factory) return;
    SampleCacheEntry updated{entry ? entry->file : std::nullopt, addClamped(entry ? entry->ref : 0, delta), false};
    std::optional<std::string> newFile;
    if (delta > 0 && !hasPoolFile(updated)) {
        // Missing from the pool: written back from a loaded slot when there is one.
        auto sample = obtainSampleWithHash(hash);
        newFile = sample ? writePoolFile(*sample) : std::nullopt;
        if (!newFile && !entry) return;
        if (newFile) updated.file = newFile;
    }
    if (!entry && !newFile) return;
    catalog[key] = updated.toValue();
    if (!writeSamplePoolCatalog(catalog) && newFile) TAVFile::deleteFile(*poolFilePath(*newFile));
}

std::optional<plist::Dictionary> SampleCache::obtainSampleWithHash(const plist::Data& hash) {
    auto digest = digestOf(hash);
    if (!digest) return std::nullopt;
    auto held = lockCatalogue();
    plist::Dictionary catalog = getSamplePoolCatalog();
    if (auto found = catalog.find(crypto::base64Encode(hash)); found != catalog.end()) {
        auto sample = readPoolFile(&found->second);
        auto record = sample ? SampleCacheRecord::from(*sample) : std::nullopt;
        if (record && record->hash == *digest) return sample;
    }
    int index = loadedSlotWithHash(*digest);
    if (index < 0) {
        refuse("sample neither in the pool nor loaded");
        return std::nullopt;
    }
    const one_cached_sample& slot = slots[index];
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffers_[index].data());
    plist::Dictionary sample{{"name", sampleNames[index]},
                             {"data", plist::Data(bytes, bytes + buffers_[index].size() * sizeof(int16_t))},
                             {"hash", hash},
                             {"rate", slot.rate},
                             {"length", slot.length}};
    if (slot.waves != 0) sample["waves"] = slot.waves;
    return sample;
}

bool SampleCache::hasPoolFile(const SampleCacheEntry& entry) const {
    std::error_code ignored;
    return entry.file && fs::is_regular_file(*poolFilePath(*entry.file), ignored);
}

std::optional<plist::Dictionary> SampleCache::readPoolFile(const plist::Value* entryValue) {
    auto entry = entryValue ? SampleCacheEntry::from(*entryValue) : std::nullopt;
    if (!entry || !entry->file) {
        refuse("catalogue entry names no pool file");
        return std::nullopt;
    }
    std::string error;
    auto sample = plist::readFile(*poolFilePath(*entry->file), &error);
    if (!sample || !sample->dictionary()) {
        refuse(sample ? "pool file " + *entry->file + " holds no sample" : error);
        return std::nullopt;
    }
    return std::move(*sample->dictionary());
}

std::optional<std::string> SampleCache::writePoolFile(const plist::Dictionary& sample) {
    fs::path path = TAVFile::randomFileNameInFolder(poolFolder(), "plist");
    std::string error;
    if (!plist::writeFileAtomic(path, sample, &error)) {
        refuse(error);
        return std::nullopt;
    }
    return path.stem().string();
}

}  // namespace tonvaro
