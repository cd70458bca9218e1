/*
 * Builds a live set project from rendered stem files. exportLiveSet passes exportZippedStems a
 * callback that receives the stems folder and a work folder and returns the folder holding the
 * project. writeLiveSetProject takes each part's number and label from the file name, and its
 * colour, tempo and cycle length from the engine. These engine values are read when the project is
 * built, so they must still be the ones the stems were rendered with.
 */
#include "app/export/LiveSetExport.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "app/engine/AppEngine.h"
#include "app/export/ExportControl.h"
#include "app/export/LiveSet.h"
#include "app/export/LiveSetPalette.h"
#include "app/export/StemsExport.h"
#include "panel/controls/PadColors.h"
#include "platform/audiofile/AudioFileReader.h"

namespace tonvaro {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNameSeparator = " - ";

std::vector<std::string> stemFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".wav") names.push_back(entry.path().filename());
    // Directory iteration has no fixed order; sorting puts two-digit numbers, and so the tracks,
    // in part order. An unreadable folder gives an empty list, which the set later refuses as
    // having no tracks.
    std::sort(names.begin(), names.end());
    return names;
}

// NN of "NN - name.wav"; none for a name of another form.
std::optional<int32_t> stemNumber(std::string_view name) {
    const size_t separator = name.find(kNameSeparator);
    int32_t number = 0;
    if (separator == std::string_view::npos) return std::nullopt;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + separator, number);
    // The number must fill the whole text before the separator: "03 - Kick.wav" gives 3, while "3a
    // - Kick.wav" stops at the a and is refused.
    if (ec != std::errc() || end != name.data() + separator || number < 1 || number > kParts) return std::nullopt;
    return number;
}

double fileSeconds(const fs::path& file) {
    const auto reader = audiofile::AudioFileReader::open(file);
    return reader && reader->info().sampleRate > 0 ? double(reader->info().frames) / reader->info().sampleRate : 0;
}

double cycleSeconds(const QBDSP& engine) {
    const pattern_parameters& pp = engine.patternParams;
    // Two bars of 4 beats at 120 BPM last 2 × 4 × 60 / 120 = 4 seconds.
    return pp.patternLength * pp.beatsPerBar * 60.0 / engine.currentTempo;
}

int partColorIndex(const QBDSP& engine, int32_t part) {
    const PadColorTable& colors = partColors();
    // A stored colour outside the table takes its first or last entry, which keeps the lookup in
    // range.
    const int32_t color = std::clamp(engine.partRecord(part).color, 0, int32_t(colors.size()) - 1);
    return nearestLiveSetColorIndex(colors[size_t(color)]);
}

}  // namespace

std::optional<fs::path> writeLiveSetProject(AppEngine& engine, const fs::path& stemsFolder, const fs::path& setFolder,
                                            const std::string& name, std::string* error) {
    const bool songMode = engine.globals.SSongMode != 0;
    LiveSet set(name, kLiveSetCreator, engine.currentTempo);
    for (const std::string& file : stemFiles(stemsFolder)) {
        const std::optional<int32_t> number = stemNumber(file);
        if (!number) continue;
        const fs::path audio = stemsFolder / file;
        // File names count parts from 1 and the engine from 0, so stem 03 reads record 2.
        const int color = partColorIndex(engine, *number - 1);
        LiveSet::Clip clip;
        clip.audioFile = audio;
        clip.seconds = songMode ? fileSeconds(audio) : cycleSeconds(engine);
        // Cuts at the first separator, so "03 - Hat - open.wav" is labelled "Hat - open".
        clip.label = fs::path(file.substr(file.find(kNameSeparator) + kNameSeparator.size())).stem().string();
        clip.colorIndex = color;
        set.addTrack({"Part " + std::to_string(*number), color, clip});
    }
    std::error_code ec;
    // The error is not looked at here: if the folder cannot be made, set.write() fails on its own
    // folders and gives the reason.
    fs::create_directories(setFolder, ec);
    return set.write(setFolder, error);
}

ExportResult exportLiveSet(AppEngine& engine, ExportControl& control, uint32_t blockFrames, std::string_view name) {
    // The callback captures locals by reference, so it must run before this call returns.
    return exportZippedStems(engine, control, {blockFrames, 1}, name, "liveset",
                             [&](const fs::path& stems, const fs::path& work, const std::string& project,
                                 std::string* error) -> std::optional<fs::path> {
                                 control.status("Creating Ableton Live set...");
                                 const fs::path set = work / "set";
                                 if (!writeLiveSetProject(engine, stems, set, project, error)) return std::nullopt;
                                 return set;
                             });
}

}  // namespace tonvaro
