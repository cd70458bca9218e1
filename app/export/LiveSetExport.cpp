#include "app/export/LiveSetExport.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "app/AppEngine.h"
#include "app/export/ExportControl.h"
#include "app/export/ExportFileName.h"
#include "app/export/LiveSet.h"
#include "app/export/LiveSetPalette.h"
#include "app/export/StemsExport.h"
#include "panel/controls/PadColors.h"
#include "platform/audiofile/AudioFileReader.h"
#include "platform/zip/Zip.h"

namespace tonvaro {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNameSeparator = " - ";

std::vector<std::string> stemFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".wav") names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// NN of "NN - name.wav"; none for a name of another form.
std::optional<int32_t> stemNumber(std::string_view name) {
    const size_t separator = name.find(kNameSeparator);
    int32_t number = 0;
    if (separator == std::string_view::npos) return std::nullopt;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + separator, number);
    if (ec != std::errc() || end != name.data() + separator || number < 1 || number > kParts) return std::nullopt;
    return number;
}

double fileSeconds(const fs::path& file) {
    const auto reader = audiofile::AudioFileReader::open(file);
    return reader && reader->info().sampleRate > 0 ? double(reader->info().frames) / reader->info().sampleRate : 0;
}

double cycleSeconds(const QBDSP& engine) {
    const pattern_parameters& pp = engine.patternParams;
    return pp.patternLength * pp.beatsPerBar * 60.0 / engine.currentTempo;
}

int partColorIndex(const QBDSP& engine, int32_t part) {
    const PadColorTable& colors = partColors();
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
        const int color = partColorIndex(engine, *number - 1);
        LiveSet::Clip clip;
        clip.audioFile = audio;
        clip.seconds = songMode ? fileSeconds(audio) : cycleSeconds(engine);
        clip.label = fs::path(file.substr(file.find(kNameSeparator) + kNameSeparator.size())).stem().string();
        clip.colorIndex = color;
        set.addTrack({"Part " + std::to_string(*number), color, clip});
    }
    std::error_code ec;
    fs::create_directories(setFolder, ec);
    return set.write(setFolder, error);
}

ExportResult exportLiveSet(AppEngine& engine, ExportControl& control, uint32_t blockFrames, std::string_view name) {
    ExportResult result;
    const std::optional<std::string> projectName = exportEntryName(name);
    if (!projectName) {
        result.error = "The live set needs a name.";
        return result;
    }
    std::optional<ExportStaging> staging = ExportStaging::create("liveset", &result.error);
    if (!staging) return result;
    const fs::path stems = staging->folder() / "stems";
    const fs::path set = staging->folder() / "set";
    const StemsRender rendered = renderStems(engine, control, {blockFrames, 1}, stems, &result.error);
    if (rendered == StemsRender::Cancelled) {
        control.status(nullptr);
        result.outcome = ExportResult::Outcome::Cancelled;
        return result;
    }
    if (rendered == StemsRender::Done) {
        control.status("Creating Ableton Live set...");
        const bool written = writeLiveSetProject(engine, stems, set, *projectName, &result.error).has_value();
        control.status("Preparing zip archive...");
        const fs::path archive = staging->folder() / (*projectName + ".zip");
        if (written && zip::zipFolder(set, archive, &result.error)) {
            result.outcome = ExportResult::Outcome::Done;
            result.file = archive;
        }
    }
    std::error_code ignored;
    fs::remove_all(stems, ignored);
    fs::remove_all(set, ignored);
    control.status(nullptr);
    if (result.done()) result.staging = std::move(staging);
    return result;
}

}  // namespace tonvaro
