#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "app/AppProcessIdentity.h"

namespace tonvaro {

// The app's engine: the shared engine plus what only the app stores, the
// song files and the user's part presets. Main thread only. The process is
// marked as the app before the engine loads the shared content, so that the
// change notices it answers are the app's own.
class AppEngine : private AppProcessIdentity, public QBDSP {
public:
    AppEngine() : QBDSP(false) { loadAppSharedContent(); }

    // --- User pattern storage (files "pat%.3d.plist", change notices) ---
    // The engine's operations without the plug-in's own slot (-1000), which
    // the app does not have.
    bool savePattern(int32_t code) override;
    bool initPattern(int32_t code) override;
    // Deletes every user pattern file, silences all sounds, drops the pool
    // samples nothing refers to any more and asks both plug-ins to reload
    // the deleted patterns. The store is left as it was: callers reload it
    // with loadUserPatterns(). The deleted pattern numbers, ascending.
    std::vector<int32_t> deleteUserPatterns();

    // --- Shared content and sample cache ---
    // The engine's sound bank and catalogue, with the import from the
    // outside audio-storage app after "Open Sample..." in the "Load" folder.
    static void loadSoundBank(const std::string& resourceName);
    static constexpr int32_t kAudioStorageImportCode = 0x10001;
    static constexpr const char* kAudioStorageImportLabel = "Import from Audio Storage...";
    // Frees the audio data of every cache slot nothing holds or plays.
    void freeUnusedCache();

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

    // --- Share archives ("<name>.song.vq48", ".bank.vq48", ".pattern.vq48" in
    // the staging folder "tmp" beside the product folder) ---
    // The archive's path, or none when there is nothing to export or the
    // archive could not be written.
    std::optional<std::string> exportSong(const std::string& name, int songIndex);
    std::optional<std::string> exportBank(const std::string& name);
    std::optional<std::string> exportPattern(const std::string& name);
    // 2 imported; 0 not a readable song archive (nothing changed); -1 not
    // enough empty user slots. Patterns fill empty slots from `startCode`'s.
    int importSong(const std::string& archivePath, int32_t startCode);
    // 1: the user's patterns, songs and samples replaced by the archive's;
    // 0: refused, and nothing of the user's data touched.
    int importBank(const std::string& archivePath);
    // 1: the current user pattern replaced; 0 refused or not readable.
    int importPattern(const std::string& archivePath);

private:
    // What the app loads once per process beyond the engine's shared
    // content: its sound menu entry and the songs.
    void loadAppSharedContent();

    // Catalogue names whose files exist but could not be read at the last
    // load: the catalogue keeps naming them, so a damaged song is never
    // dropped from it while its file may still be mended.
    std::vector<std::string> unreadableSongFiles_;
};

}  // namespace tonvaro
