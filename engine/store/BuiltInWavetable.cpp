#include "engine/store/BuiltInWavetable.h"

#include <string>

#include "platform/files/Resources.h"

namespace tonvaro::builtinwavetable {

namespace {

constexpr std::string_view kExtension = ".tvw";

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

bool isBuiltIn(std::string_view sourcePath) { return sourcePath.find(kFolderMark) != std::string_view::npos; }

std::optional<std::filesystem::path> bundleFile(std::string_view sourcePath) {
    if (!isBuiltIn(sourcePath)) return std::nullopt;
    std::string_view name = sourcePath.substr(sourcePath.rfind('/') + 1);
    if (name.ends_with(kExtension)) name.remove_suffix(kExtension.size());
    if (!isPlainFileName(name)) return std::nullopt;
    return files::resourcePath("Waves/" + std::string(name), kExtension.substr(1));
}

}  // namespace tonvaro::builtinwavetable
