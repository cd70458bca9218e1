#include "engine/store/PartPresetLists.h"

#include <algorithm>
#include <string_view>

#include "engine/store/TAVFile.h"
#include "platform/files/FileLock.h"
#include "platform/files/Resources.h"
#include "platform/plist/Plist.h"

namespace tonvaro {

namespace {

std::string_view presetName(const plist::Value& preset) {
    const plist::Value* name = preset.find("NAME");
    return name && name->string() ? std::string_view(*name->string()) : std::string_view();
}

}  // namespace

std::optional<plist::Value> PartPresetLists::readFactoryPresets() {
    auto path = files::resourcePath("PartPresets", "plist");
    if (!path) return std::nullopt;
    auto presets = plist::readFile(*path);
    if (!presets || !presets->isDictionary()) return std::nullopt;
    return presets;
}

std::optional<plist::Value> PartPresetLists::readUserPresets() {
    std::filesystem::path path = TAVFile::pathToGroupsFile("presets.plist", TAVFile::kProductFolder);
    TAVFile::checkFolderAtPath(path.parent_path());
    // The empty file in place of a missing one must not replace the presets
    // the app writes meanwhile.
    files::FileLock lock(files::FileLock::beside(path));
    if (!TAVFile::fileExistsAtPath(path)) {
        plist::Value empty{plist::Array{}};
        TAVFile::checkFolderAtPath(path.parent_path());
        plist::writeFileAtomic(path, empty);
        return empty;
    }
    auto stored = plist::readFile(path);
    if (stored && stored->isArray()) return stored;
    return std::nullopt;
}

bool PartPresetLists::writeUserPresets(const plist::Value& list) {
    std::filesystem::path path = TAVFile::pathToGroupsFile("presets.plist", TAVFile::kProductFolder);
    if (!TAVFile::checkFolderAtPath(path.parent_path())) return false;
    files::FileLock lock(files::FileLock::beside(path));
    return plist::writeFileAtomic(path, list);
}

void PartPresetLists::sortByName(plist::Value& list) {
    plist::Array* presets = list.array();
    if (!presets) return;
    std::stable_sort(presets->begin(), presets->end(), [](const plist::Value& a, const plist::Value& b) {
        return presetName(a) < presetName(b);
    });
}

}  // namespace tonvaro
