#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/export/AudioExport.h"

namespace tonvaro {

class AppEngine;
class QBDSP;
struct ExportControl;

// "%.2d - %@.wav": the part's number and its label, else its sample's file
// name without extension ("Not found" without a sample) for sample and
// wavetable parts, else its sound's name; cleaned as a typed name.
std::string stemFilenameForPart(const QBDSP& engine, int32_t part);

struct StemsSettings {
    uint32_t blockFrames = 128;  // the app's audio buffer size
    int32_t cycles = 1;          // above 1: a chain render, all stems stereo
};

enum class StemsRender { Done = 0, WriteFailed = -1, Cancelled = -2 };

// Renders every part that plays into a file of its own in `folder` (made
// when missing), one loop of the current pattern, its chain, or in song mode
// the current song. A single loop keeps silent parts and fades each stem's
// last 16 frames out; a chain or song render drops parts that stayed silent.
StemsRender renderStems(AppEngine& engine, ExportControl& control, const StemsSettings& settings,
                        const std::filesystem::path& folder, std::string* error = nullptr);

// What goes into an export's archive, made from the rendered stems inside
// the work folder: the folder to zip, or none with the reason.
using StemsPackager = std::function<std::optional<std::filesystem::path>(
    const std::filesystem::path& stems, const std::filesystem::path& work, const std::string& name,
    std::string* error)>;

// Renders the stems in a private work folder ("<kind>-XXXXXX"), packages
// them and zips the package into "<name>.zip", which is all the folder keeps.
ExportResult exportZippedStems(AppEngine& engine, ExportControl& control, const StemsSettings& settings,
                               std::string_view name, std::string_view kind, const StemsPackager& package);

// The stems zipped into "<name>.zip" in a private work folder.
ExportResult exportStems(AppEngine& engine, ExportControl& control, const StemsSettings& settings,
                         std::string_view name);

}  // namespace tonvaro
