/*
 * Runs an archive import on the engine and turns its result code into the message to show.
 */
#include "app/ui/panel/ArchiveImportMessages.h"

#include <filesystem>

#include "app/engine/AppEngine.h"

namespace tonvaro {

namespace {
std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string refusal(const AppEngine& engine, const std::string& path) {
    const std::string text = "Cannot import " + fileName(path);
    // The reason is read after the import has failed, and the colon is added only when there is
    // one, as in "Cannot import a.zip: reason".
    return engine.importRefusal().empty() ? text : text + ": " + engine.importRefusal();
}
}  // namespace

std::string importPatternArchive(AppEngine& engine, const std::string& path) {
    return engine.importPattern(path) == 1 ? "Imported " + fileName(path) : refusal(engine, path);
}

std::string importBankArchive(AppEngine& engine, const std::string& path) {
    return engine.importBank(path) > 0 ? "Imported " + fileName(path) : refusal(engine, path);
}

std::string importSongArchive(AppEngine& engine, const std::string& path) {
    // 2 is the only success here; 0 and 1 count as refusals, unlike the 1 of a pattern import.
    switch (engine.importSong(path, 0)) {
        case 2: return "Imported " + fileName(path);
        case -1: return "No empty user slots for " + fileName(path);
        default: return refusal(engine, path);
    }
}

}  // namespace tonvaro
