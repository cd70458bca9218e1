// Adding wavetable files to the pool as band-limited tables.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/SharedContent.h"
#include "engine/store/SampleCache.h"
#include "engine/store/SampleCacheEntry.h"
#include "engine/store/SampleCacheRecord.h"
#include "engine/store/TAVFile.h"
#include "engine/store/WavetableBandLimit.h"
#include "engine/store/WavetableFile.h"
#include "platform/crypto/Base64.h"

namespace tonvaro {

namespace {

constexpr int kWavetableRate = 44100;
// Far above any wavetable file (at most 2 MB of samples): anything larger is
// not read into memory.
constexpr std::uintmax_t kMaxWavetableFileBytes = 16 << 20;

enum class WavetableKind { None, Tvw, Wav };

WavetableKind kindOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".tvw") return WavetableKind::Tvw;
    if (extension == ".wav") return WavetableKind::Wav;
    return WavetableKind::None;
}

std::optional<std::vector<uint8_t>> readBoundedFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::vector<uint8_t> bytes(std::min(size, kMaxWavetableFileBytes + 1));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return std::nullopt;
    return bytes;
}

template <typename T>
std::span<const uint8_t> bytesOf(const std::vector<T>& values) {
    static_assert(std::endian::native == std::endian::little, "pool data is stored little-endian");
    return {reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T)};
}

// Clamped to -1..1, scaled by 32767 and rounded half away from zero.
std::vector<int16_t> toInt16(const std::vector<float>& table) {
    std::vector<int16_t> values(table.size());
    std::transform(table.begin(), table.end(), values.begin(),
                   [](float v) { return int16_t(std::lround(std::clamp(double(v), -1.0, 1.0) * 32767.0)); });
    return values;
}

plist::Dictionary tableSample(const std::vector<float>& table, const std::string& name, int waves) {
    const std::vector<int16_t> values = toInt16(table);
    plist::Data data(bytesOf(values).begin(), bytesOf(values).end());
    plist::Data hash = SampleCache::computeHashForSample(data, name);
    return {{"name", name},
            {"data", std::move(data)},
            {"hash", std::move(hash)},
            {"rate", kWavetableRate},
            {"length", int64_t(values.size())},
            {"waves", waves}};
}

plist::Value sourceEntry(const std::string& file, bool factory) {
    plist::Dictionary entry{{"file", file}};
    if (factory) entry["ROM"] = 1;
    return entry;
}

plist::Dictionary& wavetableSources(plist::Dictionary& catalog) {
    plist::Value& sources = catalog[std::string(SampleCache::kWavetableSourcesKey)];
    if (!sources.dictionary()) sources = plist::Dictionary{};
    return *sources.dictionary();
}

}  // namespace

one_cached_sample* SampleCache::openStoredTable(plist::Dictionary& catalog, const std::string& sourceKey) {
    const plist::Dictionary& sources = wavetableSources(catalog);
    auto known = sources.find(sourceKey);
    if (known == sources.end()) return nullptr;
    // A table whose pool file is gone, or that is no wavetable, is computed again.
    auto stored = readPoolFile(&known->second);
    auto record = stored ? SampleCacheRecord::from(*stored) : std::nullopt;
    return record && record->waves > 0 ? openSampleFromDict(*stored) : nullptr;
}

one_cached_sample* SampleCache::importWavetableFromFile(const std::filesystem::path& path, bool factory) {
    const WavetableKind kind = kindOf(path);
    if (kind == WavetableKind::None) return refuse(path.string() + ": not a wavetable file");
    auto bytes = readBoundedFile(path);
    if (!bytes) return refuse("cannot read " + path.string());

    const std::string name = path.filename().string();
    WavetableDecodeResult decoded = bytes->size() > kMaxWavetableFileBytes
                                        ? WavetableFormatError{"file too large"}
                                        : kind == WavetableKind::Tvw ? decodeTvwWavetable(*bytes)
                                                                     : decodeWavWavetable(*bytes);
    if (auto* failure = std::get_if<WavetableFormatError>(&decoded)) {
        // A built-in wavetable is part of the installation: a broken one is
        // an installation fault, not a user's file.
        if (factory) throw ResourceError(name, failure->reason);
        showMessage(std::string(kWrongWavetableMessage));
        return refuse(path.string() + ": " + failure->reason);
    }
    WavetableSource& source = std::get<WavetableSource>(decoded);

    const std::string sourceKey = crypto::base64Encode(computeHashForSample(bytesOf(source.samples), name));
    auto held = lockCatalogue();
    plist::Dictionary catalog = getSamplePoolCatalog();
    if (one_cached_sample* slot = openStoredTable(catalog, sourceKey)) return slot;

    int waveLength = source.waveLength;
    int values = 0;
    int levels = 0;
    const std::vector<float> table =
        createBandLimitedWaveTable(source.samples, source.waves, waveLength, values, levels);
    const plist::Dictionary sample = tableSample(table, name, source.waves);
    const plist::Data& hash = *sample.at("hash").data();
    crypto::Md4Digest digest{};
    std::copy_n(hash.begin(), digest.size(), digest.begin());
    // Checked first, so that a full pool leaves the catalogue and files untouched.
    if (loadedSlotWithHash(digest) < 0 && slotToFill() < 0) return refuse("all sample slots are in use");

    const std::string key = crypto::base64Encode(hash);
    auto found = catalog.find(key);
    auto entry = found == catalog.end() ? std::nullopt : SampleCacheEntry::from(found->second);
    std::optional<std::string> newFile;
    if (!entry || !hasPoolFile(*entry)) {
        newFile = writePoolFile(sample);
        if (!newFile) return nullptr;
        SampleCacheEntry stored = entry.value_or(SampleCacheEntry{*newFile, 0, factory});
        stored.file = *newFile;
        catalog[key] = stored.toValue();
        entry = stored;
    }
    wavetableSources(catalog)[sourceKey] = sourceEntry(*entry->file, factory);
    if (!writeSamplePoolCatalog(catalog)) {
        if (newFile) TAVFile::deleteFile(*poolFilePath(*newFile));
        return nullptr;
    }
    if (newFile) countNewPoolFile(key);
    return openSampleFromDict(sample);
}

}  // namespace tonvaro
