#include "app/ui/panel/ArchiveImportMessages.h"

#include <filesystem>

#include "app/AppEngine.h"

namespace tonvaro {

namespace {
std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }
}  // namespace

std::string importPatternArchive(AppEngine& engine, const std::string& path) {
    return (engine.importPattern(path) == 1 ? "Imported " : "Cannot import ") + fileName(path);
}

std::string importBankArchive(AppEngine& engine, const std::string& path) {
    return (engine.importBank(path) > 0 ? "Imported " : "Cannot import ") + fileName(path);
}

std::string importSongArchive(AppEngine& engine, const std::string& path) {
    switch (engine.importSong(path, 0)) {
        case 2: return "Imported " + fileName(path);
        case -1: return "No empty user slots for " + fileName(path);
        default: return "Cannot import " + fileName(path);
    }
}

}  // namespace tonvaro
