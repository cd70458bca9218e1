// The song catalogue: the process-wide song list read from and written to
// one file per song, in the order "cat.plist" gives.
#include <set>

#include "app/engine/AppEngine.h"
#include "app/SongFolder.h"
#include "engine/store/SongList.h"

namespace tonvaro {

namespace {

// Loads, saves and reverts the songs held in Songs(), where a song's FILE entry ties it to its
// file. Loading takes the names from the catalogue, or from the folder when there is no catalogue,
// and sets aside files that exist but fail to read. Saving writes one song, clears its CHG mark
// and rewrites the catalogue from the list plus the set-aside names, so an unreadable file stays
// listed.
constexpr int64_t kLastUserPattern = 255;

const std::string* fileNameOf(const plist::Value& song) {
    const plist::Value* file = song.find("FILE");
    return file ? file->string() : nullptr;
}

// Positions naming anything but a user pattern (a factory pattern or a
// negative code) point at user pattern 0: a song plays user patterns only.
void keepToUserPatterns(plist::Dictionary& song) {
    auto list = song.find("LIST");
    plist::Array* positions = list == song.end() ? nullptr : list->second.array();
    if (!positions) return;
    for (plist::Value& position : *positions) {
        plist::Dictionary* entry = position.dictionary();
        auto code = entry ? entry->find("#") : plist::Dictionary::iterator{};
        if (!entry || code == entry->end()) continue;
        const std::optional<double> number = code->second.number();
        // Codes 0 to 255 stay as they are; 256, -1 or a value that is not a number becomes 0.
        if (!number || *number < 0 || *number > double(kLastUserPattern)) code->second = int64_t(0);
    }
}

plist::Dictionary newSong() {
    return {{"LIST", plist::Array{}}, {"NAME", "New Song"}, {"GTMP", 0}, {"FILE", SongFolder::newSongFileName()}};
}

}  // namespace

void AppEngine::loadSongs() {
    SongFolder::ensureFolder();
    const std::optional<std::vector<std::string>> catalog = SongFolder::readCatalog();
    const std::vector<std::string> names = catalog ? *catalog : SongFolder::songFileNames();

    plist::Array songs;
    std::set<std::string> seen;
    unreadableSongFiles_.clear();
    for (const std::string& name : names) {
        // A name listed twice is loaded once, at its first position.
        if (!seen.insert(name).second) continue;
        std::optional<plist::Dictionary> song = SongFolder::readSong(name);
        if (!song) {
            // A name without a file is dropped, while an existing file that fails to read is
            // remembered for writeSongCatalog.
            if (SongFolder::songFileExists(name)) unreadableSongFiles_.push_back(name);
            continue;
        }
        keepToUserPatterns(*song);
        songs.emplace_back(std::move(*song));
    }

    if (songs.empty()) {
        plist::Dictionary first = newSong();
        // The name is copied out before the dictionary is moved into the list, because saveSong
        // finds the song by it.
        const std::string file = *first.at("FILE").string();
        Songs().assign(plist::Array{plist::Value(std::move(first))});
        saveSong(file);
        return;
    }
    Songs().assign(std::move(songs));
    if (!catalog) writeSongCatalog();  // rebuilt from the song files
}

bool AppEngine::saveSong(const std::string& fileName) {
    const plist::Array songs = Songs().all();
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const std::string* name = fileNameOf(songs[i]);
        if (!name || *name != fileName || !songs[i].dictionary()) continue;
        if (!SongFolder::writeSong(fileName, *songs[i].dictionary())) return false;
        Songs().removeSongValue(int(i), "CHG");
        // False from here means the song file was written but the catalogue was not.
        return writeSongCatalog();
    }
    return false;
}

bool AppEngine::writeSongCatalog() {
    std::vector<std::string> names;
    std::set<std::string> listed;
    for (const plist::Value& song : Songs().all()) {
        const std::string* name = fileNameOf(song);
        if (name && SongFolder::songPath(*name) && listed.insert(*name).second) names.push_back(*name);
    }
    // Unreadable files go last: a catalogue of A, B, C with B unreadable is rewritten as A, C, B.
    for (const std::string& name : unreadableSongFiles_)
        if (SongFolder::songFileExists(name) && listed.insert(name).second) names.push_back(name);
    return SongFolder::writeCatalog(names);
}

// Only songs marked CHG are read back; one whose file fails to read keeps its edited state in
// memory.
void AppEngine::revertSongs() {
    const plist::Array songs = Songs().all();
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const std::string* name = fileNameOf(songs[i]);
        if (!name || !songs[i].find("CHG")) continue;
        if (std::optional<plist::Dictionary> saved = SongFolder::readSong(*name))
            Songs().replaceSong(int(i), std::move(*saved));
    }
}

}  // namespace tonvaro
