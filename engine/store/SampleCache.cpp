#include "engine/store/SampleCache.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/FrontPanelServices.h"
#include "engine/core/QBDSP.h"
#include "engine/core/ScreenServices.h"
#include "engine/store/SampleCacheEntry.h"
#include "engine/store/SampleCacheRecord.h"
#include "engine/store/TAVFile.h"
#include "platform/crypto/Base64.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

SampleCache::SampleCache(QBDSP* owner) : engine(owner) {
    TAVFile::checkFolderAtPath(poolFolder());
    for (int i = 0; i < kSlots; ++i) slots[i].slotIndex = i;
    deleteUnusedSamples();
    installMissingFactoryLoops();
    importCounter = 0;
}

SampleCache::~SampleCache() = default;

std::filesystem::path SampleCache::poolFolder() {
    return TAVFile::pathToGroupsFile(kFolderName, TAVFile::kProductFolder);
}

std::filesystem::path SampleCache::catalogueFile() { return poolFolder() / kCatalogueFileName; }

files::FileLock SampleCache::lockCatalogue() { return files::FileLock(files::FileLock::beside(catalogueFile())); }

std::optional<std::filesystem::path> SampleCache::poolFilePath(std::string_view base) {
    if (!SampleCacheEntry::isSafeFileBase(base)) return std::nullopt;
    return poolFolder() / (std::string(base) + ".plist");
}

bool SampleCache::insertSampleToCacheSlot(const plist::Dictionary& sample, int slotIndex) {
    if (slotIndex < 0 || slotIndex >= kSlots || slots[slotIndex].loaded) return false;
    std::string error;
    auto record = SampleCacheRecord::from(sample, &error);
    if (!record) {
        refuse(error);
        return false;
    }
    fillSlot(slotIndex, *record);
    return true;
}

one_cached_sample* SampleCache::openSampleFromDict(const plist::Dictionary& sample) {
    std::string error;
    auto record = SampleCacheRecord::from(sample, &error);
    if (!record) return refuse(error);
    if (int loaded = loadedSlotWithHash(record->hash); loaded >= 0) {
        ++slots[loaded].refCount;
        return &slots[loaded];
    }
    int index = slotToFill();
    if (index < 0) return refuse("all sample slots are in use");
    emptySlot(index);
    fillSlot(index, *record);
    return &slots[index];
}

one_cached_sample* SampleCache::openSampleByHash(const plist::Data& hash) {
    auto digest = digestOf(hash);
    if (!digest) return nullptr;
    if (int loaded = loadedSlotWithHash(*digest); loaded >= 0) {
        ++slots[loaded].refCount;
        return &slots[loaded];
    }
    // The pool file stays while it is read: a clean-up elsewhere waits.
    auto held = lockCatalogue();
    plist::Dictionary catalog = getSamplePoolCatalog();
    auto entry = catalog.find(crypto::base64Encode(*digest));
    if (entry == catalog.end()) return refuse("sample not in the pool catalogue");
    auto sample = readPoolFile(&entry->second);
    if (!sample) return nullptr;
    auto record = SampleCacheRecord::from(*sample);
    if (record && record->hash != *digest) return refuse("the pool file holds another sample");
    return openSampleFromDict(*sample);
}

void SampleCache::releaseSample(one_cached_sample* slot) {
    if (indexOf(slot) < 0) return;
    if (slot->refCount < 2) slot->releaseTime = hosttime::absoluteTime();
    slot->refCount = std::max(0, slot->refCount - 1);
}

void SampleCache::freeCacheOlderThan(double time) {
    for (int i = 0; i < kSlots; ++i) {
        const one_cached_sample& slot = slots[i];
        if (!slot.loaded || slot.refCount > 0 || slot.releaseTime >= time) continue;
        if (isSounding(slot) || isUsedByHostState(slot)) continue;
        emptySlot(i);
    }
}

std::optional<std::string> SampleCache::getSampleName(const one_cached_sample* slot) const {
    int index = indexOf(slot);
    if (index < 0) return std::nullopt;
    return sampleNames[index];
}

std::optional<std::string> SampleCache::getSampleFolder(const one_cached_sample* slot) const {
    int index = indexOf(slot);
    if (index < 0) return std::nullopt;
    return sampleFolders[index];
}

void SampleCache::setSampleFolder(const one_cached_sample* slot, std::string folder) {
    if (int index = indexOf(slot); index >= 0) sampleFolders[index] = std::move(folder);
}

int SampleCache::indexOf(const one_cached_sample* slot) const {
    if (!slot || slot < slots.data() || slot >= slots.data() + kSlots) return -1;
    return int(slot - slots.data());
}

int SampleCache::loadedSlotWithHash(const crypto::Md4Digest& hash) const {
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].loaded && slots[i].hash == hash) return i;
    }
    return -1;
}

// The first free slot; with all loaded, the first that nobody holds and no
// voice plays; -1 when the pool is full.
int SampleCache::slotToFill() const {
    for (int i = 0; i < kSlots; ++i) {
        if (!slots[i].loaded) return i;
    }
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].refCount <= 0 && !isSounding(slots[i])) return i;
    }
    return -1;
}

void SampleCache::fillSlot(int index, const SampleCacheRecord& record) {
    static_assert(std::endian::native == std::endian::little, "sample data is stored little-endian");
    std::vector<int16_t>& buffer = buffers_[index];
    buffer.assign(record.dataValues(), 0);
    std::memcpy(buffer.data(), record.data.data(), record.dataValues() * sizeof(int16_t));
    one_cached_sample& slot = slots[index];
    slot.data = buffer.data();
    slot.refCount = 1;
    slot.loaded = 1;
    slot.length = record.length;
    slot.rate = record.rate;
    slot.waves = record.waves;
    slot.hash = record.hash;
    sampleNames[index] = record.name;
    sampleFolders[index].clear();
}

void SampleCache::emptySlot(int index) {
    one_cached_sample& slot = slots[index];
    slot.data = nullptr;
    slot.refCount = 0;
    slot.loaded = 0;
    buffers_[index] = {};
}

bool SampleCache::isSounding(const one_cached_sample& slot) const { return engine && engine->isSampleSounds(&slot); }

// The samples of the plug-in's own pattern slot stay in memory for the host.
bool SampleCache::isUsedByHostState(const one_cached_sample& slot) const {
    return engine && engine->au_sample_hashes.contains(crypto::base64Encode(slot.hash));
}

// Catalogue keys of the loaded samples that have holders or are playing.
std::set<std::string> SampleCache::heldOrPlayingKeys() const {
    std::set<std::string> keys;
    for (const one_cached_sample& slot : slots) {
        if (slot.loaded && (slot.refCount > 0 || isSounding(slot))) keys.insert(crypto::base64Encode(slot.hash));
    }
    return keys;
}

std::optional<crypto::Md4Digest> SampleCache::digestOf(const plist::Data& hash) {
    crypto::Md4Digest digest;
    if (hash.size() != digest.size()) {
        refuse("a sample hash has 16 bytes");
        return std::nullopt;
    }
    std::copy(hash.begin(), hash.end(), digest.begin());
    return digest;
}

void SampleCache::showMessage(const std::string& text) {
    FrontPanelServices* panel = engine ? engine->getMainlayer() : nullptr;
    if (ScreenServices* screen = panel ? panel->screen() : nullptr) screen->showMessage(text);
}

std::nullptr_t SampleCache::refuse(std::string reason) {
    lastError_ = std::move(reason);
    return nullptr;
}

}  // namespace tonvaro
