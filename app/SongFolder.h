#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist/Value.h"

namespace tonvaro {

// The app's song files: the folder "songs" in the product folder holds one
// property list per song, named by the song's "FILE", and "cat.plist", the
// array of those names in song order. Names come from stored data, so only a
// plain file name inside the folder is accepted. Main thread only.
class SongFolder {
public:
    SongFolder() = delete;

    static constexpr std::string_view kCatalogName = "cat.plist";

    static std::filesystem::path folder();
    // Creates the folder when missing; false when it cannot exist.
    static bool ensureFolder();

    // The file of a song name; none for a name that would leave the folder
    // or hit something that is no song (empty, ".", "..", a separator, NUL,
    // a hidden name, the catalogue).
    static std::optional<std::filesystem::path> songPath(std::string_view fileName);
    // The stored song, without the unsaved mark "CHG" and with "FILE" set to
    // the name it was read under; none when the file is missing, a link,
    // unreadable or no dictionary.
    static std::optional<plist::Dictionary> readSong(std::string_view fileName);
    // Whether a file that is no link exists under the name (readable or not).
    static bool songFileExists(std::string_view fileName);
    // Writes the song (without "CHG") atomically; false, with the old file
    // untouched, when the name is refused or the write fails.
    static bool writeSong(std::string_view fileName, plist::Dictionary song);

    // The catalogue's names in order (entries that are no string skipped);
    // none when the catalogue is missing or no array.
    static std::optional<std::vector<std::string>> readCatalog();
    static bool writeCatalog(const std::vector<std::string>& names);

    // The names of the song files in the folder, sorted: what a lost or
    // damaged catalogue is rebuilt from.
    static std::vector<std::string> songFileNames();
    // A name no file in the folder has yet: ten or more random digits and ".plist".
    static std::string newSongFileName();
};

}  // namespace tonvaro
