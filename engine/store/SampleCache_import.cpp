// Reading audio files into sample dictionaries and adding them to the pool.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <set>

#include "engine/store/SampleCache.h"
#include "engine/store/SampleCacheEntry.h"
#include "engine/store/SampleCacheRecord.h"
#include "engine/store/TAVFile.h"
#include "platform/audiofile/AudioFileReader.h"
#include "platform/crypto/Base64.h"
#include "platform/files/Resources.h"

namespace tonvaro {

namespace {

// Frames asked of the reader at a time.
constexpr size_t kReadChunkFrames = 1024;

// The bundle's loops the pool keeps for good.
constexpr const char* kFactoryLoops[] = {"Breakbeat Loop 1", "Breakbeat Loop 2", "HipHop Loop 1", "HipHop Loop 2"};

// The pool files holding wavetables' tables, as "wts" names them.
std::set<std::string> wavetableFiles(const plist::Dictionary& catalog) {
    std::set<std::string> files;
    auto sources = catalog.find(std::string(SampleCache::kWavetableSourcesKey));
    const plist::Dictionary* table = sources == catalog.end() ? nullptr : sources->second.dictionary();
    if (!table) return files;
    for (const auto& [source, entry] : *table) {
        const plist::Value* file = entry.find("file");
        if (file && file->string()) files.insert(*file->string());
    }
    return files;
}

plist::Data bytesOf(const std::vector<int16_t>& values) {
    static_assert(std::endian::native == std::endian::little, "sample data is stored little-endian");
    plist::Data bytes(values.size() * sizeof(int16_t));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

}  // namespace

plist::Data SampleCache::computeHashForSample(std::span<const uint8_t> data, std::string_view name) {
    crypto::Md4Digest digest = crypto::Md4().update(data).update(name).finish();
    return plist::Data(digest.begin(), digest.end());
}

std::optional<plist::Dictionary> SampleCache::readAudioFile(const std::filesystem::path& path) {
    std::string error;
    auto reader = audiofile::AudioFileReader::open(path, &error);
    if (!reader) {
        refuse(error);
        return std::nullopt;
    }
    const audiofile::AudioFileInfo& info = reader->info();
    if (info.sampleRate > SampleCacheRecord::kMaxSampleRate) {
        refuse(path.string() + ": unsupported sample rate");
        return std::nullopt;
    }
    if (info.frames > int64_t(kMaxSeconds) * info.sampleRate) {
        showMessage(std::string(kTooLongMessage));
        refuse(path.string() + ": longer than " + std::to_string(kMaxSeconds) + " seconds");
        return std::nullopt;
    }
    // The frames the header promises, then zeros; a shorter file leaves zeros
    // and reading stops at the promised length, so the padding stays silent.
    std::vector<int16_t> frames(size_t(info.frames) + SampleCacheRecord::kPaddingFrames, 0);
    for (size_t filled = 0; filled < size_t(info.frames);) {
        size_t want = std::min(kReadChunkFrames, size_t(info.frames) - filled);
        auto got = reader->readMono16(std::span(frames).subspan(filled, want), &error);
        if (!got) {
            refuse(error);
            return std::nullopt;
        }
        if (*got == 0) break;
        filled += *got;
    }
    std::string name = path.filename().string();
    plist::Data data = bytesOf(frames);
    plist::Data hash = computeHashForSample(data, name);
    return plist::Dictionary{{"name", name},
                             {"data", std::move(data)},
                             {"hash", std::move(hash)},
                             {"rate", info.sampleRate},
                             {"length", int64_t(info.frames)}};
}

one_cached_sample* SampleCache::importSampleFromFile(const std::filesystem::path& path, bool factory) {
    auto sample = readAudioFile(path);
    if (!sample) return nullptr;
    auto record = SampleCacheRecord::from(*sample);
    if (!record) return refuse("cannot import " + path.string());
    // Checked first, so that a full pool leaves the catalogue and files untouched.
    if (loadedSlotWithHash(record->hash) < 0 && slotToFill() < 0) return refuse("all sample slots are in use");

    const std::string key = crypto::base64Encode(record->hash);
    auto held = lockCatalogue();
    plist::Dictionary catalog = getSamplePoolCatalog();
    auto found = catalog.find(key);
    auto entry = found == catalog.end() ? std::nullopt : SampleCacheEntry::from(found->second);
    if (!entry || !hasPoolFile(*entry)) {
        // New to the pool, or its pool file is gone: an entry without a file
        // would be dropped at the next clean-up and the sample lost with it.
        auto base = writePoolFile(*sample);
        if (!base) return nullptr;
        SampleCacheEntry stored = entry.value_or(SampleCacheEntry{*base, 0, factory});
        stored.file = *base;
        catalog[key] = stored.toValue();
        if (!writeSamplePoolCatalog(catalog)) {
            TAVFile::deleteFile(*poolFilePath(*base));
            return nullptr;
        }
        countNewPoolFile(key);
    }
    return openSampleFromDict(*sample);
}

void SampleCache::countNewPoolFile(const std::string& key) {
    if (importCounter >= kImportsBetweenCleanUps) {
        deleteUnusedSamplesSparing(&key);
        importCounter = 0;
    } else {
        ++importCounter;
    }
}

void SampleCache::importFactoryLoops() {
    for (const char* name : kFactoryLoops) {
        auto path = files::resourcePath(name, "wav");
        // Only the catalogue needs them: no part holds them yet.
        if (path) releaseSample(importSampleFromFile(*path, true));
    }
}

bool SampleCache::installMissingFactoryLoops() {
    auto held = lockCatalogue();
    const plist::Dictionary catalog = getSamplePoolCatalog();
    const std::set<std::string> tables = wavetableFiles(catalog);
    int installed = 0;
    for (const auto& [key, value] : catalog) {
        auto entry = key == kWavetableSourcesKey ? std::nullopt : SampleCacheEntry::from(value);
        if (entry && entry->factory && entry->file && !tables.contains(*entry->file) && hasPoolFile(*entry))
            ++installed;
    }
    // Most starts find them all; only a short count reads the loops to see
    // which are missing (an import of one that is there changes nothing).
    if (installed >= int(std::size(kFactoryLoops))) return true;
    bool complete = true;
    for (const char* name : kFactoryLoops) {
        auto path = files::resourcePath(name, "wav");
        if (!path) continue;
        one_cached_sample* slot = importSampleFromFile(*path, true);
        if (!slot) {
            complete = false;
            std::fprintf(stderr, "tonvaro: the factory loop \"%s\" could not be installed (%s); the next start tries again\n",
                         name, lastError_.c_str());
        }
        releaseSample(slot);
    }
    return complete;
}

}  // namespace tonvaro
