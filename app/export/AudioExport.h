#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/export/ExportStaging.h"

namespace tonvaro {

class AppEngine;
struct ExportControl;

// How an export ended, and what it made. A finished export's files live in
// its private work folder until the result goes (or the folder is released).
struct ExportResult {
    enum class Outcome { Done, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::filesystem::path file;   // the WAV file, archive or project made
    bool chain = false;           // a chain or song render (no "Load into Part")
    std::string error;            // why it failed
    std::optional<ExportStaging> staging;

    bool done() const { return outcome == Outcome::Done; }
};

struct AudioExportSettings {
    uint32_t blockFrames = 128;  // the app's audio buffer size
    int32_t cycles = 1;          // pattern cycles to render (a chain's length)
    std::string fileName = "Render.wav";
};

// Renders the current pattern (for `cycles` cycles, following its chain) or,
// in song mode, the current song into a stereo WAV file in the sample format
// of the render quality setting, faster than real time on the calling
// thread. The first frames of the render are dropped (95 with the master
// limiter on, else 31). A cancelled or failed render leaves no file behind.
ExportResult exportAudioToFile(AppEngine& engine, ExportControl& control, const AudioExportSettings& settings);

}  // namespace tonvaro
