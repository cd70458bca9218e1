/*
 * Keeps songs and their ordered name list as property lists in one folder. A song name passes
 * through songPath before its file is read or written, so a stored name cannot lead outside the
 * folder. Nothing is cached: each call goes to the disk again. Song files and the catalogue are
 * written separately, and neither write updates the other.
 */
#include "app/SongFolder.h"

#include <algorithm>
#include <system_error>

#include "engine/store/TAVFile.h"
#include "platform/plist/Plist.h"

namespace tonvaro {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSongExtension = ".plist";

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.front() == '.') return false;  // hidden, also the atomic writer's temporary files
    // The explicit length 3 keeps the NUL in the search set; a view of the bare literal would end
    // before it, and a name holding NUL would pass.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a song does not count as regular; an
    // error yields another type instead of throwing.
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

}  // namespace

fs::path SongFolder::folder() {
    return TAVFile::pathToGroupsFile("songs", TAVFile::kProductFolder);
}

bool SongFolder::ensureFolder() { return TAVFile::checkFolderAtPath(folder()) && TAVFile::isDirectory(folder()); }

std::optional<fs::path> SongFolder::songPath(std::string_view fileName) {
    if (!isPlainFileName(fileName) || fileName == kCatalogName) return std::nullopt;
    return folder() / fs::path(std::string(fileName));
}

bool SongFolder::songFileExists(std::string_view fileName) {
    auto path = songPath(fileName);
    return path && isRegularFile(*path);
}

std::optional<plist::Dictionary> SongFolder::readSong(std::string_view fileName) {
    auto path = songPath(fileName);
    if (!path || !isRegularFile(*path)) return std::nullopt;
    auto stored = plist::readFile(*path);
    plist::Dictionary* song = stored ? stored->dictionary() : nullptr;
    if (!song) return std::nullopt;
    song->erase("CHG");
    (*song)["FILE"] = std::string(fileName);
    return std::move(*song);
}

bool SongFolder::writeSong(std::string_view fileName, plist::Dictionary song) {
    auto path = songPath(fileName);
    if (!path || !ensureFolder()) return false;
    song.erase("CHG");
    return plist::writeFileAtomic(*path, song);
}

std::optional<std::vector<std::string>> SongFolder::readCatalog() {
    const fs::path path = folder() / kCatalogName;
    if (!isRegularFile(path)) return std::nullopt;
    auto stored = plist::readFile(path);
    const plist::Array* entries = stored ? stored->array() : nullptr;
    // An empty array still gives an empty list, which callers can tell from a missing catalogue.
    if (!entries) return std::nullopt;
    std::vector<std::string> names;
    for (const plist::Value& entry : *entries)
        if (const std::string* name = entry.string()) names.push_back(*name);
    return names;
}

bool SongFolder::writeCatalog(const std::vector<std::string>& names) {
    if (!ensureFolder()) return false;
    plist::Array entries(names.begin(), names.end());
    return plist::writeFileAtomic(folder() / kCatalogName, plist::Value(std::move(entries)));
}

std::vector<std::string> SongFolder::songFileNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder(), ec)) {
        std::string name = entry.path().filename().string();
        // songFileExists also drops the catalogue, which has the same extension, as well as hidden
        // files and links.
        if (name.size() > kSongExtension.size() && name.ends_with(kSongExtension) && songFileExists(name))
            names.push_back(std::move(name));
    }
    // Directory order is unspecified; this one goes by characters, so "10.plist" comes before
    // "9.plist".
    std::sort(names.begin(), names.end());
    return names;
}

std::string SongFolder::newSongFileName() {
    return TAVFile::randomFileNameInFolder(folder(), "plist").filename().string();
}

}  // namespace tonvaro
