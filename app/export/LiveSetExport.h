#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/export/AudioExport.h"

namespace tonvaro {

class AppEngine;
struct ExportControl;

// The app's name as the live set records its creator.
inline constexpr const char* kLiveSetCreator = "Tonvaro";

// Builds the live set of rendered stems ("NN - name.wav" in `stemsFolder`):
// one track "Part N" per stem in the part's colour, with one looping clip
// named after the stem. A clip lasts one cycle of the current pattern, or in
// song mode the whole stem, so that a song's clip loops the song. Writes
// "<name> Project" into `setFolder`; its path, or none with the reason.
std::optional<std::filesystem::path> writeLiveSetProject(AppEngine& engine, const std::filesystem::path& stemsFolder,
                                                         const std::filesystem::path& setFolder,
                                                         const std::string& name, std::string* error = nullptr);

// One loop of the current pattern (the song in song mode) rendered to stems
// and wrapped into a live-set project, zipped into "<name>.zip" in a private
// work folder.
ExportResult exportLiveSet(AppEngine& engine, ExportControl& control, uint32_t blockFrames, std::string_view name);

}  // namespace tonvaro
