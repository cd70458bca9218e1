// Share archives: a song with its patterns and samples, the whole user bank,
// or one pattern, zipped from "tmp/zip" into "tmp" and unzipped into "tmp".
// Imports decode and check everything an archive brings before the first
// change to the user's data, so a refused archive changes nothing.
#include <map>
#include <set>

#include "app/AppEngine.h"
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
#include "platform/plist/Reader.h"
#include "platform/plist/Writer.h"

namespace tonvaro {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kUserPatterns = TAVPresetManager::kUserPatterns;

std::optional<int32_t> userPatternOf(const plist::Value& entry) {
    const plist::Value* number = entry.find("#");
    const std::optional<int64_t> n = number ? number->integer() : std::nullopt;
    if (!n || *n < 0 || *n >= kUserPatterns) return std::nullopt;
    return int32_t(*n);
}

const plist::Array* listOf(const plist::Dictionary& song) {
    auto list = song.find("LIST");
    return list == song.end() ? nullptr : list->second.array();
}

void announcePatterns(const std::vector<int32_t>& patterns) {
    ChangeNotices::forThisProcess().announcePatternsSaved(patterns);
}

// Bank members "pat%.3d.<extension>" of "tmp", decoded; none when one fails.
std::optional<std::map<int32_t, plist::Dictionary>> bankPatterns(const ShareArchive::Info& info) {
    const bool scrambled = info.format == ShareArchive::kBankFormat;
    const std::string_view extension = scrambled ? "dat" : "plist";
    std::map<int32_t, plist::Dictionary> patterns;
    std::error_code ec;
    for (const fs::directory_entry& file : fs::directory_iterator(ShareArchive::stagingFolder(), ec)) {
        const std::optional<int32_t> n = ShareArchive::patternMemberNumber(file.path().filename().string(), extension);
        if (!n) continue;
        auto pattern = scrambled ? ShareArchive::readScrambledPattern(file.path(), info.id)
                                 : ShareArchive::readPlainPattern(file.path());
        if (!pattern) return std::nullopt;
        patterns[*n] = std::move(*pattern);
    }
    if (ec) return std::nullopt;
    return patterns;
}

std::optional<plist::Dictionary> readDictionary(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
    std::optional<plist::Value> value = plist::readFile(path);
    if (!value || !value->dictionary()) return std::nullopt;
    return std::move(*value->dictionary());
}

}  // namespace

std::optional<std::string> AppEngine::exportSong(const std::string& name, int songIndex) {
    std::optional<plist::Dictionary> song = Songs().song(songIndex);
    if (songIndex < 0 || !song) return std::nullopt;
    const fs::path contents = ShareArchive::contentsFolder();
    if (!ShareArchive::resetStaging() || !TAVFile::checkFolderAtPath(contents / "samples")) return std::nullopt;
    const uint32_t id = ShareArchive::newArchiveID();
    song->erase("CHG");
    song->erase("FILE");

    std::set<int32_t> written;
    std::vector<plist::Data> hashes;
    if (const plist::Array* list = listOf(*song)) {
        for (const plist::Value& entry : *list) {
            const std::optional<int32_t> n = userPatternOf(entry);
            if (!n || written.count(*n)) continue;
            const std::optional<plist::Dictionary> pattern = PatternFiles::readUserPattern(*n);
            if (!pattern) continue;
            if (!ShareArchive::writeScrambledPattern(contents / ShareArchive::patternMemberName(*n, "dat"), *pattern, id))
                return ShareArchive::dropStaging(), std::nullopt;
            written.insert(*n);
            for (plist::Data& hash : ShareArchive::partSampleHashes(*pattern)) hashes.push_back(std::move(hash));
        }
    }
    if (!sampleCache || ArchiveSamples::writeSamples(*sampleCache, hashes, contents / "samples") == 0)
        TAVFile::deleteFile(contents / "samples");
    if (!ShareArchive::writeInfo({{"FMT", std::string(ShareArchive::kSongFormat)}, {"ID", id}, {"SONG", *song}}))
        return ShareArchive::dropStaging(), std::nullopt;
    return ShareArchive::packContents(ShareArchive::archivePath(name, "song"));
}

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
    if (Songs().size() > 0 && TAVFile::isDirectory(SongFolder::folder()) &&
        !TAVFile::copyFile(SongFolder::folder(), contents / "songs"))
        return ShareArchive::dropStaging(), std::nullopt;
    if (!ShareArchive::writeInfo({{"FMT", std::string(ShareArchive::kBankFormat)}, {"ID", id}, {"TOTAL", total}}))
        return ShareArchive::dropStaging(), std::nullopt;
    return ShareArchive::packContents(ShareArchive::archivePath(name, "bank"));
}

std::optional<std::string> AppEngine::exportPattern(const std::string& name) {
    const int32_t code = patternNumber;
    if (globals.SSongMode != 0 || !patterncodes::isUserSlot(code) || !QBPatterns) return std::nullopt;
    const fs::path contents = ShareArchive::contentsFolder();
    if (!ShareArchive::resetStaging() || !TAVFile::checkFolderAtPath(contents)) return std::nullopt;
    const plist::Dictionary pattern = QBPatterns->exportPreset(code);
    const uint32_t id = ShareArchive::newArchiveID();
    if (!ShareArchive::writeScrambledPattern(contents / "pattern.dat", pattern, id))
        return ShareArchive::dropStaging(), std::nullopt;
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

int AppEngine::importSong(const std::string& archivePath, int32_t startCode) {
    if (!QBPatterns || !ShareArchive::unpackToStaging(archivePath)) return 0;
    const std::optional<ShareArchive::Info> info = ShareArchive::readInfo();
    auto songValue = info ? info->record.find("SONG") : plist::Dictionary::const_iterator{};
    if (!info || info->format != ShareArchive::kSongFormat || songValue == info->record.end() ||
        !songValue->second.dictionary())
        return ShareArchive::dropStaging(), 0;
    plist::Dictionary song = *songValue->second.dictionary();
    const plist::Array* list = listOf(song);
    if (!list) return ShareArchive::dropStaging(), 0;

    // Decode every pattern the song names before anything is stored. A slot
    // that was empty where the song was made has no member: its positions
    // stay on an empty slot here.
    std::map<int32_t, plist::Dictionary> patterns;
    std::set<int32_t> emptySlots;
    for (const plist::Value& entry : *list) {
        const std::optional<int32_t> n = userPatternOf(entry);
        if (!n) return ShareArchive::dropStaging(), 0;
        if (patterns.count(*n) || emptySlots.count(*n)) continue;
        const fs::path member = ShareArchive::stagingFolder() / ShareArchive::patternMemberName(*n, "dat");
        if (!TAVFile::fileExistsAtPath(member)) {
            emptySlots.insert(*n);
            continue;
        }
        std::optional<plist::Dictionary> pattern = ShareArchive::readScrambledPattern(member, info->id);
        if (!pattern) return ShareArchive::dropStaging(), 0;
        patterns[*n] = std::move(*pattern);
    }
    const int32_t needed = int32_t(patterns.size()) + (emptySlots.empty() ? 0 : 1);
    if (!QBPatterns->hasEmptyUserPresets(needed)) return ShareArchive::dropStaging(), -1;

    const int32_t real = realPatternNumber(startCode);
    int32_t start = real >= 0 && real < 257 ? real : 0;
    std::map<int32_t, int32_t> slots;
    std::vector<int32_t> stored;
    bool complete = true;
    for (const plist::Value& entry : *list) {
        const int32_t n = *userPatternOf(entry);
        if (emptySlots.count(n)) continue;
        if (!slots.count(n)) {
            const int32_t slot = QBPatterns->getEmptyUserPreset(start);
            if (slot < 0 || !PatternFiles::writeUserPattern(slot, patterns[n])) {
                complete = false;
                break;
            }
            QBPatterns->importPreset(slot, patterns[n]);
            slots[n] = slot;
            stored.push_back(slot);
        }
        start = slots[n];
    }
    announcePatterns(stored);
    if (!complete) return 0;
    if (!emptySlots.empty()) {
        const int32_t empty = QBPatterns->getEmptyUserPreset(start);
        if (empty < 0) return 0;
        for (int32_t n : emptySlots) slots[n] = empty;
    }
    plist::Array newList;
    for (const plist::Value& entry : *list) {
        plist::Dictionary copy = *entry.dictionary();
        copy["#"] = int64_t(slots[*userPatternOf(entry)]);
        newList.emplace_back(std::move(copy));
    }

    song["LIST"] = std::move(newList);
    const std::string file = SongFolder::newSongFileName();
    song["FILE"] = file;
    plist::Array songs = Songs().all();
    songs.emplace_back(std::move(song));
    Songs().assign(std::move(songs));
    saveSong(file);
    if (undoMan) undoMan->clear();
    if (sampleCache) {
        const fs::path samples = ShareArchive::stagingFolder() / "samples";
        if (TAVFile::isDirectory(samples)) ArchiveSamples::addMissingSamples(*sampleCache, samples, 1);
        sampleCache->recalculateDiskReferences();
    }
    return 2;
}

int AppEngine::importBank(const std::string& archivePath) {
    if (!QBPatterns || !ShareArchive::unpackToStaging(archivePath)) return 0;
    const std::optional<ShareArchive::Info> info = ShareArchive::readInfo();
    if (!info || (info->format != ShareArchive::kBankFormat && info->format != ShareArchive::kOldBankFormat))
        return ShareArchive::dropStaging(), 0;
    const std::optional<std::map<int32_t, plist::Dictionary>> patterns = bankPatterns(*info);
    const fs::path staging = ShareArchive::stagingFolder();
    const std::optional<plist::Dictionary> sampleCatalog = readDictionary(staging / "samples" / "cat.plist");
    const bool hasSongs = fs::exists(staging / "songs" / "cat.plist");
    if (!patterns || (fs::exists(staging / "samples" / "cat.plist") && !sampleCatalog))
        return ShareArchive::dropStaging(), 0;

    deleteUserPatterns();
    Songs().assign({});
    TAVFile::deleteFile(SongFolder::folder());
    std::vector<int32_t> imported;
    for (const auto& [n, pattern] : *patterns)
        if (PatternFiles::writeUserPattern(n, pattern)) imported.push_back(n);
    announcePatterns(imported);
    if (sampleCatalog && sampleCache) ArchiveSamples::mergeCatalog(*sampleCache, *sampleCatalog, staging / "samples");
    if (hasSongs) TAVFile::copyFile(staging / "songs", SongFolder::folder());
    loadSongs();  // without the archive's songs: one empty "New Song"
    allSoundsOff();
    loadUserPatterns();
    if (sampleCache) sampleCache->recalculateDiskReferences();
    ShareArchive::dropStaging();
    return 1;
}

int AppEngine::importPattern(const std::string& archivePath) {
    const int32_t slot = patternNumber;
    if (globals.SSongMode != 0 || !patterncodes::isUserSlot(slot) || !QBPatterns) return 0;
    if (!ShareArchive::unpackToStaging(archivePath)) return 0;
    const std::optional<ShareArchive::Info> info = ShareArchive::readInfo();
    if (!info || (info->format != ShareArchive::kPatternFormat && info->format != ShareArchive::kOldPatternFormat))
        return ShareArchive::dropStaging(), 0;
    const fs::path staging = ShareArchive::stagingFolder();
    const std::optional<plist::Dictionary> pattern =
        info->format == ShareArchive::kPatternFormat
            ? ShareArchive::readScrambledPattern(staging / "pattern.dat", info->id)
            : ShareArchive::readPlainPattern(staging / "pattern.plist");
    if (!pattern || !PatternFiles::writeUserPattern(slot, *pattern)) return ShareArchive::dropStaging(), 0;

    if (sampleCache)
        for (const plist::Data& hash : ShareArchive::partSampleHashes(QBPatterns->exportPreset(slot)))
            sampleCache->referenceDiskSample(hash, -1);
    QBPatterns->importPreset(slot, *pattern);
    announcePatterns({slot});

    const plist::Value* count = info->record.count("SAMPLES") ? &info->record.at("SAMPLES") : nullptr;
    const std::optional<double> samples = count ? count->number() : std::nullopt;
    if (sampleCache && samples && *samples > 0) {
        if (TAVFile::isDirectory(staging / "samples"))
            ArchiveSamples::addMissingSamples(*sampleCache, staging / "samples", 0);
        for (const plist::Data& hash : ShareArchive::partSampleHashes(*pattern)) sampleCache->referenceDiskSample(hash, 1);
    }
    ShareArchive::dropStaging();
    return 1;
}

}  // namespace tonvaro
