#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"

namespace tonvaro {

// The app's engine: the shared engine plus what only the app stores, the
// song files and the user's part presets. Main thread only.
class AppEngine : public QBDSP {
public:
    AppEngine() : QBDSP(false) {}

    // --- Songs: one file per song in "songs", their order in "cat.plist" ---
    // Fills the song list from the files (a missing or damaged catalogue is
    // rebuilt from the song files); an empty result gets one empty "New Song",
    // saved at once.
    void loadSongs();
    // Writes the song whose "FILE" is `fileName` and then the catalogue; its
    // "CHG" mark goes once its file is written. False when no song has the
    // name or a write failed (the files on disk then stay as they were).
    bool saveSong(const std::string& fileName) override;
    // Writes the catalogue from the song list.
    bool writeSongCatalog();
    // Reloads every song marked "CHG" from its file; a song whose file cannot
    // be read keeps its changes.
    void revertSongs() override;

    // --- User part presets ("presets.plist"), written by the app only ---
    // Saves the current part's sound as user preset `code & 0xFFFF` (appended
    // when that index is past the list) and tells both plug-ins. The new
    // preset's id, or none when the list could not be written (nothing changes).
    std::optional<uint64_t> savePartPreset(int32_t code);
    // Removes user preset `code & 0xFFFF` and releases its sample; false for
    // a factory code, an index past the list or a failed write.
    bool deletePartPreset(int32_t code);

private:
    // Catalogue names whose files exist but could not be read at the last
    // load: the catalogue keeps naming them, so a damaged song is never
    // dropped from it while its file may still be mended.
    std::vector<std::string> unreadableSongFiles_;
};

}  // namespace tonvaro
