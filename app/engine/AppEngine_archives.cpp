// Share archives: a song with its patterns and samples, the whole user bank,
// or one pattern, zipped from "tmp/zip" into "tmp" and unzipped into "tmp".
// Imports decode and check everything an archive brings before the first
// change to the user's data, so a refused archive changes nothing.
#include <map>
#include <set>

#include "app/engine/AppEngine.h"
#include "app/ArchiveSamples.h"
#include "app/ShareArchive.h"
#include "app/SongFolder.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/SampleCache.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVFile.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "platform/files/ReplacementJournal.h"
#include "platform/plist/AtomicWrite.h"
#include "platform/plist/Reader.h"
#include "platform/plist/Writer.h"

namespace tonvaro {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kUserPatterns = TAVPresetManager::kUserPatterns;

// The pattern number under "#", or none when it is missing, no integer or outside 0 to
// kUserPatterns - 1. The range is checked on the 64-bit value before the cast, so a huge number
// cannot wrap round into a valid slot.
std::optional<int32_t> userPatternOf(const plist::Value& entry) {
    const plist::Value* number = entry.find("#");
    const std::optional<int64_t> n = number ? number->integer() : std::nullopt;
    if (!n || *n < 0 || *n >= kUserPatterns) return std::nullopt;
    return int32_t(*n);
}

// Null both when "LIST" is missing and when it is no array. The pointer leads into `song`, so it
// holds only while that dictionary and its "LIST" stay in place.
const plist::Array* listOf(const plist::Dictionary& song) {
    auto list = song.find("LIST");
    return list == song.end() ? nullptr : list->second.array();
}

void announcePatterns(const std::vector<int32_t>& patterns) {
    ChangeNotices::forThisProcess().announcePatternsSaved(patterns);
}

// Removes the staging folder when an import or a check ends, however it ends.
struct StagingCleanup {
    StagingCleanup() = default;
    // A copy's destructor would remove the folder while the original's import still reads from it.
    StagingCleanup(const StagingCleanup&) = delete;
    StagingCleanup& operator=(const StagingCleanup&) = delete;
    ~StagingCleanup() { ShareArchive::dropStaging(); }
};

// Lets a decoder record its reason and return none in one statement. T appears only in the return
// type, so each call has to name it.
template <class T>
std::optional<T> refuse(std::string& reason, std::string text) {
    reason = std::move(text);
    return std::nullopt;
}

// The archive unpacked into "tmp" with an "info.plist" of one of `formats`.
std::optional<ShareArchive::Info> unpackArchive(const std::string& path, std::initializer_list<std::string_view> formats,
                                                std::string& reason) {
    // Both steps write their own reason on failure. On success the unpacked files stay in the
    // staging folder for the decoders to read, so the caller must hold a StagingCleanup from
    // before this call.
    if (!ShareArchive::unpackToStaging(path, &reason)) return std::nullopt;
    std::optional<ShareArchive::Info> info = ShareArchive::readInfo(&reason);
    if (!info) return std::nullopt;
    for (const std::string_view format : formats)
        if (info->format == format) return info;
    // Reached when the info is readable but its format is not one the caller listed, such as a
    // bank archive given to decodeSong.
    return refuse<ShareArchive::Info>(reason, "an archive of another kind (" + info->format + ")");
}

// Once decoded, each pattern number in the song's "LIST" is in exactly one of `patterns` and
// `emptySlots`. These are the numbers of the bank the song came from; importSong maps them to
// slots of this user's bank.
struct DecodedSong {
    ShareArchive::Info info;
    plist::Dictionary song;
    std::map<int32_t, plist::Dictionary> patterns;  // by the archive's numbers
    // Slots that were empty where the song was made: the archive has no
    // member for them, and their positions stay on an empty slot.
    std::set<int32_t> emptySlots;
};

// The songs are only noted here, not decoded: replaceBankFiles copies them from the staging
// folder, which therefore has to outlive this struct's use. `sampleCatalog` is none when the
// archive brings no catalogue.
struct DecodedBank {
    std::map<int32_t, plist::Dictionary> patterns;
    std::optional<plist::Dictionary> sampleCatalog;
    bool hasSongs = false;
};

// The song and every pattern it names, decoded; the archive stays unpacked.
std::optional<DecodedSong> decodeSong(const std::string& path, std::string& reason) {
    std::optional<ShareArchive::Info> info = unpackArchive(path, {ShareArchive::kSongFormat}, reason);
    if (!info) return std::nullopt;
    auto songValue = info->record.find("SONG");
    if (songValue == info->record.end() || !songValue->second.dictionary())
        return refuse<DecodedSong>(reason, "the archive holds no song");
    DecodedSong decoded{*info, *songValue->second.dictionary(), {}, {}};
    const plist::Array* list = listOf(decoded.song);
    if (!list) return refuse<DecodedSong>(reason, "the song has no pattern list");
    for (const plist::Value& entry : *list) {
        const std::optional<int32_t> n = userPatternOf(entry);
        if (!n) return refuse<DecodedSong>(reason, "the song names a pattern that is no user pattern");
        // A song may play a pattern several times, but its member is decoded once. With a "LIST"
        // of 5, 5, 9 and a member for 5 only, `patterns` ends up with 5 and `emptySlots` with 9.
        if (decoded.patterns.count(*n) || decoded.emptySlots.count(*n)) continue;
        const fs::path member = ShareArchive::stagingFolder() / ShareArchive::patternMemberName(*n, "dat");
        // A missing member is accepted as an empty slot, since exportSong writes none for a
        // pattern it cannot read. A member that is there but does not decode refuses the whole
        // archive.
        if (!TAVFile::fileExistsAtPath(member)) {
            decoded.emptySlots.insert(*n);
            continue;
        }
        // The ID from the archive's info goes to the reader, as the export gave the same ID to
        // writeScrambledPattern; a pattern can't be read apart from its info.
        std::optional<plist::Dictionary> pattern = ShareArchive::readScrambledPattern(member, info->id, &reason);
        if (!pattern) return std::nullopt;
        decoded.patterns[*n] = std::move(*pattern);
    }
    return decoded;
}

// Bank members "pat%.3d.<extension>" of "tmp", decoded; none when one fails.
std::optional<std::map<int32_t, plist::Dictionary>> bankPatterns(const ShareArchive::Info& info, std::string& reason) {
    // The format settles both the member extension and the reader: scrambled "dat" members for the
    // present format, plain "plist" members for the old one.
    const bool scrambled = info.format == ShareArchive::kBankFormat;
    const std::string_view extension = scrambled ? "dat" : "plist";
    std::map<int32_t, plist::Dictionary> patterns;
    // If the folder cannot be opened, the iterator starts at its end and the loop is skipped.
    // Without the check of `ec` after the loop, that would pass for a bank with no patterns and
    // empty the user's slots.
    std::error_code ec;
    for (const fs::directory_entry& file : fs::directory_iterator(ShareArchive::stagingFolder(), ec)) {
        const std::optional<int32_t> n = ShareArchive::patternMemberNumber(file.path().filename().string(), extension);
        // The folder also holds the info, samples and songs, which are no pattern members and are
        // passed over.
        if (!n) continue;
        auto pattern = scrambled ? ShareArchive::readScrambledPattern(file.path(), info.id, &reason)
                                 : ShareArchive::readPlainDictionary(file.path(), &reason);
        if (!pattern) return std::nullopt;
        patterns[*n] = std::move(*pattern);
    }
    if (ec) return refuse<std::map<int32_t, plist::Dictionary>>(reason, "the unpacked archive cannot be listed");
    return patterns;
}

std::optional<DecodedBank> decodeBank(const std::string& path, std::string& reason) {
    std::optional<ShareArchive::Info> info =
        unpackArchive(path, {ShareArchive::kBankFormat, ShareArchive::kOldBankFormat}, reason);
    if (!info) return std::nullopt;
    std::optional<std::map<int32_t, plist::Dictionary>> patterns = bankPatterns(*info, reason);
    if (!patterns) return std::nullopt;
    DecodedBank decoded{std::move(*patterns), std::nullopt, false};
    const fs::path staging = ShareArchive::stagingFolder();
    const fs::path catalog = staging / "samples" / SampleCache::kCatalogueFileName;
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as present and goes to
    // the reader. An absent catalogue is accepted; one that is present but unreadable refuses the
    // bank.
    if (fs::exists(fs::symlink_status(catalog, ec))) {
        decoded.sampleCatalog = ShareArchive::readPlainDictionary(catalog, &reason);
        if (!decoded.sampleCatalog) return std::nullopt;
    }
    // Both the folder and a regular catalogue file in it are needed; a link in the catalogue's
    // place does not count. Otherwise the bank is taken as having no songs.
    decoded.hasSongs = TAVFile::isDirectory(staging / "songs") &&
                       fs::is_regular_file(fs::symlink_status(staging / "songs" / SongFolder::kCatalogName, ec));
    return decoded;
}

// The info is kept beside the pattern because importPattern still needs its "SAMPLES" count after
// decoding.
struct DecodedPattern {
    ShareArchive::Info info;
    plist::Dictionary pattern;
};

// The two formats differ in member and reader: "pattern.dat" is scrambled and needs the archive's
// ID, while the old "pattern.plist" is a plain dictionary.
std::optional<DecodedPattern> decodePattern(const std::string& path, std::string& reason) {
    std::optional<ShareArchive::Info> info =
        unpackArchive(path, {ShareArchive::kPatternFormat, ShareArchive::kOldPatternFormat}, reason);
    if (!info) return std::nullopt;
    const fs::path staging = ShareArchive::stagingFolder();
    std::optional<plist::Dictionary> pattern =
        info->format == ShareArchive::kPatternFormat
            ? ShareArchive::readScrambledPattern(staging / "pattern.dat", info->id, &reason)
            : ShareArchive::readPlainDictionary(staging / "pattern.plist", &reason);
    if (!pattern) return std::nullopt;
    return DecodedPattern{std::move(*info), std::move(*pattern)};
}

// Puts the bank's pattern files and song folder in place of the user's in one
// step: written beside them first, so a crash leaves the old bank or the new
// one whole (the next start finishes a committed swap).
bool replaceBankFiles(const DecodedBank& bank, std::string& reason) {
    files::ReplacementJournal journal(ShareArchive::productFolder(), std::string(ShareArchive::kBankJournalName));
    if (!journal.begin(&reason)) return false;
    // Index n holds the file name of pattern n and the last entry holds the song folder. Every
    // slot is listed, not just those the bank fills, so that the commit also covers the slots the
    // bank leaves empty.
    std::vector<std::string> replaced;
    for (int32_t n = 0; n < kUserPatterns; ++n) replaced.push_back(PatternFiles::userPatternPath(n)->filename());
    replaced.push_back(SongFolder::folder().filename());
    for (const auto& [n, pattern] : bank.patterns) {
        // The archive's pattern number serves as the index, so it must be below kUserPatterns:
        // that index itself is the song folder. Any failure before the commit abandons the
        // journal, and the user's files have not been touched by then.
        if (!plist::writeFileAtomic(journal.staged(replaced[std::size_t(n)]), pattern, &reason))
            return journal.abandon(), false;
    }
    if (bank.hasSongs &&
        !TAVFile::copyFile(ShareArchive::stagingFolder() / "songs", journal.staged(replaced.back())))
        return reason = "cannot copy the archive's songs", journal.abandon(), false;
    return journal.commit(replaced, &reason);
}

}  // namespace

// Runs the same decoders as the imports, so both give the same reasons. It does not look at the
// user's slots: a song that passes here can still get -1 from importSong when too few are empty.
std::string AppEngine::checkArchive(const std::string& archivePath, ShareArchive::Kind kind) {
    StagingCleanup cleanup;
    std::string reason;
    const bool readable = kind == ShareArchive::Kind::Song   ? decodeSong(archivePath, reason).has_value()
                          : kind == ShareArchive::Kind::Bank ? decodeBank(archivePath, reason).has_value()
                                                             : decodePattern(archivePath, reason).has_value();
    if (readable) return {};
    // An empty answer means the archive would be imported, so a failure that left no reason still
    // needs a text.
    return reason.empty() ? "the archive cannot be read" : reason;
}

// Takes the song from the song list, so changes not yet saved are exported, but reads its patterns
// from their files. There is no StagingCleanup because the finished archive lies in the staging
// folder itself; only the failures before packing drop the folder.
std::optional<std::string> AppEngine::exportSong(const std::string& name, int songIndex) {
    std::optional<plist::Dictionary> song = Songs().song(songIndex);
    if (songIndex < 0 || !song) return std::nullopt;
    const fs::path contents = ShareArchive::contentsFolder();
    if (!ShareArchive::resetStaging() || !TAVFile::checkFolderAtPath(contents / "samples")) return std::nullopt;
    const uint32_t id = ShareArchive::newArchiveID();
    // Both entries belong to this user's song list: the mark for unsaved changes and the song's
    // file name. importSong gives the song a new "FILE".
    song->erase("CHG");
    song->erase("FILE");

    std::set<int32_t> written;
    std::vector<plist::Data> hashes;
    if (const plist::Array* list = listOf(*song)) {
        for (const plist::Value& entry : *list) {
            const std::optional<int32_t> n = userPatternOf(entry);
            if (!n || written.count(*n)) continue;
            const std::optional<plist::Dictionary> pattern = PatternFiles::readUserPattern(*n);
            // A pattern that cannot be read gets no member, yet its entry stays in the song's
            // "LIST". decodeSong then finds the number without a member and keeps its position as
            // an empty slot.
            if (!pattern) continue;
            if (!ShareArchive::writeScrambledPattern(contents / ShareArchive::patternMemberName(*n, "dat"), *pattern, id))
                return ShareArchive::dropStaging(), std::nullopt;
            written.insert(*n);
            for (plist::Data& hash : ShareArchive::partSampleHashes(*pattern)) hashes.push_back(std::move(hash));
        }
    }
    // With no cache or no sample written, the folder goes, so the archive has no empty "samples".
    // importSong looks for that folder before it adds samples.
    if (!sampleCache || ArchiveSamples::writeSamples(*sampleCache, hashes, contents / "samples") == 0)
        TAVFile::deleteFile(contents / "samples");
    if (!ShareArchive::writeInfo({{"FMT", std::string(ShareArchive::kSongFormat)}, {"ID", id}, {"SONG", *song}}))
        return ShareArchive::dropStaging(), std::nullopt;
    return ShareArchive::packContents(ShareArchive::archivePath(name, "song"));
}

// Collects the whole bank from disk: pattern files, pool samples in use and the song folder.
// Unreadable or absent patterns are left out and not counted in "TOTAL".
std::optional<std::string> AppEngine::exportBank(const std::string& name) {
    const fs::path contents = ShareArchive::contentsFolder();
    if (!ShareArchive::resetStaging() || !TAVFile::checkFolderAtPath(contents)) return std::nullopt;
    const uint32_t id = ShareArchive::newArchiveID();
    int total = 0;
    for (int32_t n = 0; n < kUserPatterns; ++n) {
        const std::optional<plist::Dictionary> pattern = PatternFiles::readUserPattern(n);
        if (!pattern) continue;
        if (!ShareArchive::writeScrambledPattern(contents / ShareArchive::patternMemberName(n, "dat"), *pattern, id))
            return ShareArchive::dropStaging(), std::nullopt;
        ++total;
    }
    if (sampleCache) {
        plist::Dictionary catalog = sampleCache->getSamplePoolCatalog();
        // Works on a copy of the catalogue, so the pool keeps its entries. An entry without a
        // numeric "ref" of at least 1 is left out: "ref" 0 goes, "ref" 2 stays.
        std::erase_if(catalog, [](const auto& entry) {
            const plist::Value* ref = entry.second.find("ref");
            const std::optional<double> count = ref ? ref->number() : std::nullopt;
            return !count || *count < 1;
        });
        if (!catalog.empty()) {
            ArchiveSamples::copyPoolFiles(catalog, contents);
            if (!plist::writeFileAtomic(contents / "samples" / SampleCache::kCatalogueFileName, catalog))
                return ShareArchive::dropStaging(), std::nullopt;
        }
    }
    // The folder is copied as it stands on disk, so song changes not yet saved are not in the
    // archive, unlike in exportSong.
    if (Songs().size() > 0 && TAVFile::isDirectory(SongFolder::folder()) &&
        !TAVFile::copyFile(SongFolder::folder(), contents / "songs"))
        return ShareArchive::dropStaging(), std::nullopt;
    if (!ShareArchive::writeInfo({{"FMT", std::string(ShareArchive::kBankFormat)}, {"ID", id}, {"TOTAL", total}}))
        return ShareArchive::dropStaging(), std::nullopt;
    return ShareArchive::packContents(ShareArchive::archivePath(name, "bank"));
}

// Exports the current pattern as QBPatterns gives it, where the other two exports read the pattern
// files. None in song mode or when the current pattern is no user slot.
std::optional<std::string> AppEngine::exportPattern(const std::string& name) {
    const int32_t code = patternNumber;
    if (globals.SSongMode != 0 || !patterncodes::isUserSlot(code) || !QBPatterns) return std::nullopt;
    const fs::path contents = ShareArchive::contentsFolder();
    if (!ShareArchive::resetStaging() || !TAVFile::checkFolderAtPath(contents)) return std::nullopt;
    const plist::Dictionary pattern = QBPatterns->exportPreset(code);
    const uint32_t id = ShareArchive::newArchiveID();
    if (!ShareArchive::writeScrambledPattern(contents / "pattern.dat", pattern, id))
        return ShareArchive::dropStaging(), std::nullopt;
    // The number copied goes into the info as "SAMPLES". importPattern adds samples and raises
    // references only when it is above 0.
    int samples = 0;
    if (sampleCache) {
        const plist::Dictionary used = ArchiveSamples::entriesFor(sampleCache->getSamplePoolCatalog(),
                                                                  ShareArchive::partSampleHashes(pattern));
        samples = ArchiveSamples::copyPoolFiles(used, contents);
    }
    if (!ShareArchive::writeInfo({{"FMT", std::string(ShareArchive::kPatternFormat)}, {"ID", id}, {"TOTAL", 1},
                                  {"SAMPLES", samples}}))
        return ShareArchive::dropStaging(), std::nullopt;
    return ShareArchive::packContents(ShareArchive::archivePath(name, "pattern"));
}

// Works in a fixed order: decode, check for room, store each pattern in an empty slot, rewrite the
// song's "LIST" to the new numbers, add and save the song, and last bring in the samples and
// recount their references.
int AppEngine::importSong(const std::string& archivePath, int32_t startCode) {
    importRefusal_.clear();
    if (!QBPatterns) return 0;
    StagingCleanup cleanup;
    std::optional<DecodedSong> decoded = decodeSong(archivePath, importRefusal_);
    if (!decoded) return 0;
    plist::Dictionary& song = decoded->song;
    std::map<int32_t, plist::Dictionary>& patterns = decoded->patterns;
    const std::set<int32_t>& emptySlots = decoded->emptySlots;
    const plist::Array list = *listOf(song);
    // All the empty numbers share one slot, so they need only one more: three patterns and two
    // empty numbers need four slots, not five.
    const int32_t needed = int32_t(patterns.size()) + (emptySlots.empty() ? 0 : 1);
    if (!QBPatterns->hasEmptyUserPresets(needed)) return -1;

    const int32_t real = realPatternNumber(startCode);
    // A start outside 0 to 256 falls back to 0.
    int32_t start = real >= 0 && real < 257 ? real : 0;
    std::map<int32_t, int32_t> slots;
    std::vector<int32_t> stored;
    bool complete = true;
    for (const plist::Value& entry : list) {
        // Safe to dereference, because decodeSong refuses a song with an entry that has no valid
        // number.
        const int32_t n = *userPatternOf(entry);
        if (emptySlots.count(n)) continue;
        if (!slots.count(n)) {
            const int32_t slot = QBPatterns->getEmptyUserPreset(start);
            // The file is written first and QBPatterns filled after, so a failed write leaves no
            // pattern there without its file. The slot has to be filled before the next search,
            // which could otherwise answer it again.
            if (slot < 0 || !PatternFiles::writeUserPattern(slot, patterns[n], &importRefusal_)) {
                complete = false;
                break;
            }
            QBPatterns->importPreset(slot, patterns[n]);
            slots[n] = slot;
            stored.push_back(slot);
        }
        // The next search starts from the slot just used, which keeps the song's patterns together
        // where there is room. With a "LIST" of 5, 5, 9 and searches that answer 10 and then 12,
        // the new numbers are 10, 10, 12.
        start = slots[n];
    }
    // Comes before the check for completeness: the patterns stored so far have new files even if a
    // later one failed, so the running plug-ins must hear of them.
    announcePatterns(stored);
    if (!complete) return 0;
    if (!emptySlots.empty()) {
        // Searched only after the song's patterns are stored, so that none of them takes this
        // slot. Nothing is written to it; it only gives the song's silent positions a valid
        // number.
        const int32_t empty = QBPatterns->getEmptyUserPreset(start);
        if (empty < 0) return 0;
        for (int32_t n : emptySlots) slots[n] = empty;
    }
    plist::Array newList;
    for (const plist::Value& entry : list) {
        // The entry is copied whole and only "#" is replaced, so whatever else it holds is kept.
        plist::Dictionary copy = *entry.dictionary();
        copy["#"] = int64_t(slots[*userPatternOf(entry)]);
        newList.emplace_back(std::move(copy));
    }

    song["LIST"] = std::move(newList);
    const std::string file = SongFolder::newSongFileName();
    // Must be set before the song joins the list, because saveSong finds the song by its "FILE".
    song["FILE"] = file;
    plist::Array songs = Songs().all();
    songs.emplace_back(std::move(song));
    Songs().assign(std::move(songs));
    saveSong(file);
    if (undoMan) undoMan->clear();
    if (sampleCache) {
        const fs::path samples = ShareArchive::stagingFolder() / "samples";
        // The samples come after the pattern files and before the recount, so that the recount
        // meets both the new patterns and the new pool entries.
        if (TAVFile::isDirectory(samples)) ArchiveSamples::addMissingSamples(*sampleCache, samples, 1);
        sampleCache->recalculateDiskReferences();
    }
    return 2;
}

int AppEngine::importBank(const std::string& archivePath) {
    importRefusal_.clear();
    if (!QBPatterns) return 0;
    StagingCleanup cleanup;
    const std::optional<DecodedBank> bank = decodeBank(archivePath, importRefusal_);
    if (!bank) return 0;
    // The archive's samples join the pool first: should the import stop
    // before its patterns are in place, they are only unused pool entries
    // (dropped by the next clean-up); after, the patterns find them.
    if (sampleCache && bank->sampleCatalog)
        ArchiveSamples::mergeCatalog(*sampleCache, *bank->sampleCatalog, ShareArchive::stagingFolder() / "samples");
    if (!replaceBankFiles(*bank, importRefusal_)) return 0;

    // Every slot may have changed: the running plug-ins reload them all.
    std::vector<int32_t> slots(kUserPatterns);
    for (int32_t n = 0; n < kUserPatterns; ++n) slots[std::size_t(n)] = n;
    announcePatterns(slots);
    // Queued: the voices belong to the render thread; samples still sounding
    // until then are spared by the clean-up below.
    safeAllSoundsOff();
    if (sampleCache) {
        // The recount must come before the deletion. With the counts of the old bank, samples that
        // only the new patterns use could be taken for unused and dropped.
        sampleCache->recalculateDiskReferences();
        sampleCache->deleteUnusedSamples();
    }
    // The files on disk are now the new bank's, so the old list is emptied before loadSongs fills
    // it from them.
    Songs().assign({});
    loadSongs();
    allSoundsOff();
    loadUserPatterns();
    if (sampleCache) sampleCache->recalculateDiskReferences();
    return 1;
}

int AppEngine::importPattern(const std::string& archivePath) {
    importRefusal_.clear();
    // Read once, so that the checks, the file, the preset and the notice all use the same slot.
    const int32_t slot = patternNumber;
    if (globals.SSongMode != 0 || !patterncodes::isUserSlot(slot) || !QBPatterns) {
        importRefusal_ = "the open pattern is no user pattern";
        return 0;
    }
    StagingCleanup cleanup;
    const std::optional<DecodedPattern> decoded = decodePattern(archivePath, importRefusal_);
    // The file and its references change in one step for the programs that
    // count references from the files.
    auto catalogueHeld = SampleCache::lockCatalogue();
    // Must be read before the write below, which replaces the file that names these samples.
    const std::vector<plist::Data> replaced = PatternFiles::samplesNamedBy(slot);
    // A failed decode is tested first, so nothing is written then. Either failure leaves before
    // any reference count has changed.
    if (!decoded || !PatternFiles::writeUserPattern(slot, decoded->pattern, &importRefusal_)) return 0;
    const plist::Dictionary& pattern = decoded->pattern;

    if (sampleCache)
        for (const plist::Data& hash : replaced) sampleCache->referenceDiskSample(hash, -1);
    QBPatterns->importPreset(slot, pattern);
    announcePatterns({slot});

    const plist::Dictionary& record = decoded->info.record;
    const plist::Value* count = record.count("SAMPLES") ? &record.at("SAMPLES") : nullptr;
    // A missing or non-numeric count is treated as no samples.
    const std::optional<double> samples = count ? count->number() : std::nullopt;
    const fs::path staging = ShareArchive::stagingFolder();
    if (sampleCache && samples && *samples > 0) {
        if (TAVFile::isDirectory(staging / "samples"))
            ArchiveSamples::addMissingSamples(*sampleCache, staging / "samples", 0);
        for (const plist::Data& hash : ShareArchive::partSampleHashes(pattern)) sampleCache->referenceDiskSample(hash, 1);
    }
    return 1;
}

}  // namespace tonvaro
