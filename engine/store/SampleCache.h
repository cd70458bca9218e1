#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/Md4.h"
#include "platform/files/FileLock.h"
#include "platform/plist/Value.h"

namespace tonvaro {

class QBDSP;
struct SampleCacheEntry;
struct SampleCacheRecord;

// One of the sample pool's 64 in-memory cache slots. Part records and voices
// point to slots; voices read `data`, `length`, `rate` and `waves` on the
// render thread without a lock, so a slot is only refilled or emptied while
// no voice plays it. The buffer behind `data` holds at least `length` + 8
// frames for a plain sample (the last 8 are zero, so interpolating readers
// may step past the end) and at least `waves` × 4480 values for a wavetable.
struct one_cached_sample {
    int16_t* data = nullptr;  // 16-bit signed mono; owned by the pool
    int32_t refCount = 0;     // holders: part records of both banks, undo steps
    int32_t loaded = 0;       // 1 while the slot holds a sample
    int32_t length = 0;       // frames; for a wavetable the values of all its waves and levels
    int32_t rate = 0;         // Hz
    int32_t waves = 0;        // 0 for a plain sample, else the wavetable's waves
    crypto::Md4Digest hash{};
    double releaseTime = 0;   // absolute time (seconds) at which refCount last fell to 0
    int32_t slotIndex = 0;    // this slot's index, for sampleNames and sampleFolders
};

// The sample pool: every user sample and imported wavetable, one property
// list per sample in "samples/" of the product folder, a catalogue
// "samples/cat.plist" mapping each sample's content digest (in Base64) to its
// file and its count of references from stored patterns and part presets,
// and 64 cache slots holding the samples that parts use. The app and both
// plug-in builds share the folder: every read-modify-write of the catalogue
// holds the lock file beside it ("cat.plist.lock") from the read to the
// atomic write, so no program's change is lost to another's, and a pool
// file is deleted only when no stored pattern or part preset names it,
// counted from those files under that lock.
//
// Everything here runs on the main thread. Pool files and catalogue entries
// come from outside: a malformed one is refused (null, with lastError() set)
// and never read past, and no name taken from it leads out of the pool folder.
class SampleCache {
public:
    static constexpr int kSlots = 64;
    static constexpr int kMaxSeconds = 16;  // longer audio files are refused
    static constexpr int kImportsBetweenCleanUps = 32;
    static constexpr std::string_view kFolderName = "samples";
    static constexpr std::string_view kCatalogueFileName = "cat.plist";
    static constexpr std::string_view kWavetableSourcesKey = "wts";
    static constexpr std::string_view kTooLongMessage = "Sample too long!";
    static constexpr std::string_view kWrongWavetableMessage = "Wrong WT format!";

    // Makes sure the pool folder exists and removes unreferenced samples
    // (which rebuilds a missing catalogue).
    explicit SampleCache(QBDSP* owner = nullptr);
    ~SampleCache();
    SampleCache(const SampleCache&) = delete;
    SampleCache& operator=(const SampleCache&) = delete;

    // --- Pool files ---
    static std::filesystem::path poolFolder();
    static std::filesystem::path catalogueFile();
    // "samples/<base>.plist", or nullopt for a base that would lead elsewhere.
    static std::optional<std::filesystem::path> poolFilePath(std::string_view base);

    // --- Sample dictionaries ---
    // An audio file as a sample dictionary: mono, 16-bit, at the file's own
    // rate, with 8 zero frames after its frames. Files longer than 16 seconds
    // are refused with "Sample too long!" on the screen when a front panel
    // is shown. Nothing is written.
    std::optional<plist::Dictionary> readAudioFile(const std::filesystem::path& path);
    // MD4 over the data's bytes followed by the name's UTF-8 bytes.
    static plist::Data computeHashForSample(std::span<const uint8_t> data, std::string_view name);

    // --- Catalogue ---
    // The lock of the catalogue, across programs and threads, for a
    // read-modify-write of it; the thread holding it may take it again. Also
    // held by a writer of pattern files around the file write and the
    // reference changes that go with it, so that counting references from
    // the files never sees the one without the other.
    static files::FileLock lockCatalogue();
    // The catalogue file; a missing or unreadable one is rebuilt from the
    // pool files and its references recounted first.
    plist::Dictionary getSamplePoolCatalog();
    bool writeSamplePoolCatalog(const plist::Dictionary& catalog);
    // The catalogue file as it is, or a new one built from the pool files
    // (the factory loops of the bundle are imported into it).
    plist::Dictionary recreateCatalogEmergency();
    // Recounts every "ref" from the user pattern files and "presets.plist".
    void recalculateDiskReferences();
    // Recounts every "ref" from the files, then drops the samples that no
    // file names and no slot holds or plays from the catalogue and deletes
    // their pool files.
    void deleteUnusedSamples();
    // Installs the factory loops that are not in the pool (a first start on
    // a full disk may have missed some); true when all are there.
    bool installMissingFactoryLoops();
    // Adds `delta` to a sample's "ref" (never below 0; factory entries are
    // left alone). A sample missing from the catalogue with a positive delta
    // is written back into the pool from a loaded slot.
    void referenceDiskSample(const plist::Data& hash, int delta);
    // The sample's dictionary from its pool file, else rebuilt from a loaded slot.
    std::optional<plist::Dictionary> obtainSampleWithHash(const plist::Data& hash);

    // --- Cache slots ---
    // Fills slot `slotIndex` when it is free; false when it is taken, out of
    // range or the dictionary is refused.
    bool insertSampleToCacheSlot(const plist::Dictionary& sample, int slotIndex);
    // The loaded slot of the sample with one more reference, else a free or
    // reusable slot filled with it; null when the pool is full.
    one_cached_sample* openSampleFromDict(const plist::Dictionary& sample);
    // The loaded slot with that hash, else the sample read from its pool file.
    one_cached_sample* openSampleByHash(const plist::Data& hash);
    // Adds an audio file to the pool (unless the same content and name are
    // there already) and opens it. A failed import changes nothing on disk.
    one_cached_sample* importSampleFromFile(const std::filesystem::path& path, bool factory);
    // Adds a wavetable file (".tvw", or ".wav" with a "clm " chunk) to the
    // pool as its band-limited table and opens it; a source imported before
    // is found through the catalogue's "wts" and not computed again. A
    // malformed file shows "Wrong WT format!" and changes nothing; with
    // `factory` (a built-in wavetable) it raises ResourceError instead.
    one_cached_sample* importWavetableFromFile(const std::filesystem::path& path, bool factory);
    // Drops one reference; the slot stays loaded.
    void releaseSample(one_cached_sample* slot);
    // Empties unreferenced slots released before `time` (absolute seconds)
    // unless a voice plays them or the host-saved state uses them.
    void freeCacheOlderThan(double time);
    std::optional<std::string> getSampleName(const one_cached_sample* slot) const;
    std::optional<std::string> getSampleFolder(const one_cached_sample* slot) const;
    void setSampleFolder(const one_cached_sample* slot, std::string folder);

    // Why the last refused operation refused.
    const std::string& lastError() const { return lastError_; }

    std::array<one_cached_sample, kSlots> slots;
    std::array<std::string, kSlots> sampleNames;
    std::array<std::string, kSlots> sampleFolders;  // saved with patterns under "sfo"
    int32_t importCounter = 0;  // new pool files since the last clean-up
    QBDSP* engine = nullptr;

private:
    // Slots
    int indexOf(const one_cached_sample* slot) const;
    int loadedSlotWithHash(const crypto::Md4Digest& hash) const;
    int slotToFill() const;
    void fillSlot(int index, const SampleCacheRecord& record);
    void emptySlot(int index);
    bool isSounding(const one_cached_sample& slot) const;
    bool isUsedByHostState(const one_cached_sample& slot) const;
    std::set<std::string> heldOrPlayingKeys() const;

    // Files
    std::optional<plist::Dictionary> readCatalogueFile();
    std::optional<plist::Dictionary> readPoolFile(const plist::Value* entry);
    std::optional<std::string> writePoolFile(const plist::Dictionary& sample);
    bool hasPoolFile(const SampleCacheEntry& entry) const;
    std::optional<crypto::Md4Digest> digestOf(const plist::Data& hash);
    void deleteUnusedSamplesSparing(const std::string* sparedKey);
    // Counts a pool file written by an import; every 33rd runs the clean-up,
    // which spares the sample just written.
    void countNewPoolFile(const std::string& key);
    void importFactoryLoops();
    // Every "ref" set to what the pattern files and presets name now (factory
    // entries aside); called under the catalogue lock.
    void recountReferences(plist::Dictionary& catalog);
    // The slot of a wavetable source's stored table ("wts"), when it is still in the pool.
    one_cached_sample* openStoredTable(plist::Dictionary& catalog, const std::string& sourceKey);

    void showMessage(const std::string& text);
    std::nullptr_t refuse(std::string reason);

    std::array<std::vector<int16_t>, kSlots> buffers_;  // what each slot's data points into
    std::string lastError_;
    bool rebuildingCatalogue_ = false;
};

}  // namespace tonvaro
