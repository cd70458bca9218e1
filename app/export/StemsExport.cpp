/*
 * Renders each part that has a stem buffer into its own WAV file and, for an export, packs the
 * files into one zip. The offline transport renders block by block into the engine's stem buffers,
 * with stemsPointer as the fill level; after each stretch the writer appends it to one provisional
 * file per part. Only a complete render gives the files their final names, and an export hands its
 * work folder on only after success. The global exportingAudio must be 2 while blocks go into the
 * buffers and must leave that value before they are freed.
 */
#include "app/export/StemsExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/engine/AppEngine.h"
#include "app/export/ExportControl.h"
#include "app/export/ExportFileName.h"
#include "app/export/OfflineTransport.h"
#include "app/export/WavFile.h"
#include "engine/core/PartTypes.h"
#include "panel/FileNames.h"
#include "engine/store/SampleCache.h"
#include "platform/zip/Zip.h"

namespace tonvaro {

namespace {

namespace fs = std::filesystem;

// Frames dropped from the start of the first stretch only; later stretches are appended from frame
// 0, so they join without a gap.
constexpr size_t kSkipFrames = 31;
constexpr int32_t kSongStemFrames = 65'536;
constexpr int32_t kCycleSpareFrames = 1'200;
constexpr int32_t kFadeFrames = 16;

// Null for a null node or one that is no dictionary, so lookups can be nested and tested once at
// the end.
const plist::Value* keyed(const plist::Value* node, std::string_view key) {
    return node && node->isDictionary() ? node->find(key) : nullptr;
}

// The bits from 8 up pick the group and the low byte the entry in it: 0x0203 looks up key "2",
// then item 3. An absent group, an index past the list or an entry without a name gives an empty
// string.
std::string soundName(int32_t type) {
    const plist::Value* items = keyed(keyed(&QBDSP::pcmSampleList, std::to_string(type >> 8)), "I");
    const plist::Array* list = items ? items->array() : nullptr;
    const auto index = size_t(type & 0xFF);
    const plist::Value* name = list && index < list->size() ? keyed(&(*list)[index], "N") : nullptr;
    return name && name->string() ? *name->string() : std::string();
}

// stem() cuts only the last extension: "kick.v2.wav" becomes "kick.v2".
std::string sampleName(const QBDSP& engine, const one_part_param& part) {
    std::optional<std::string> name;
    if (part.sample && engine.sampleCache) name = engine.sampleCache->getSampleName(part.sample);
    if (!name || name->empty()) return "Not found";
    return fs::path(*name).stem().string();
}

// Part 0 becomes "Track 01.wav". The name depends on the number alone, so each later append finds
// the file that the first one made.
std::string trackFileName(int32_t part) {
    char name[32];
    std::snprintf(name, sizeof name, "Track %.2d.wav", part + 1);
    return name;
}

// The stems of the parts that have a buffer, written cycle by cycle.
class StemWriter {
public:
    StemWriter(AppEngine& engine, const fs::path& folder, int format, bool trackSilence)
        : engine_(engine), folder_(folder), format_(format), trackSilence_(trackSilence) {}

    // Appends `frames` frames from `from` of every part's buffer.
    bool append(size_t from, size_t frames, bool fadeOut) {
        // A failed write ends the loop at once with the reason in error_; the parts before it
        // already have this stretch in their files.
        for (int32_t p = 0; p < kParts; ++p) {
            float* stem = engine_.stemsData[p];
            const int32_t channels = engine_.stemsChannels[p];
            if (!stem || channels <= 0) continue;
            float* first = stem + from * size_t(channels);
            // Fading alters the engine's buffer in place, so it has to come before the samples are
            // written.
            if (fadeOut) fade(first, frames, channels);
            if (trackSilence_ && !sounded_[p])
                sounded_[p] = std::any_of(first, first + frames * size_t(channels), [](float x) { return x != 0; });
            const int format = format_ | (channels == 1 ? wavfile::kMono : 0);
            if (!wavfile::append(folder_ / trackFileName(p), std::span<const float>(first, frames * size_t(channels)),
                                 int64_t(frames), format, int(engine_.kSAMPLERATE), &error_))
                return false;
        }
        return true;
    }

    // The Track files under the parts' stem names; silent parts go when
    // silence is tracked.
    void finish() {
        for (int32_t p = 0; p < kParts; ++p) {
            const fs::path track = folder_ / trackFileName(p);
            std::error_code ec;
            if (!fs::exists(track, ec)) continue;
            if (trackSilence_ && !sounded_[p]) {
                fs::remove(track, ec);
                continue;
            }
            fs::rename(track, folder_ / stemFilenameForPart(engine_, p), ec);
        }
    }

    const std::string& error() const { return error_; }

private:
    // The gain falls in steps of 1/16: of the last 16 frames the first keeps its full level and
    // the final one gets 1/16. All channels of a frame share one gain.
    static void fade(float* first, size_t frames, int32_t channels) {
        const size_t count = std::min<size_t>(kFadeFrames, frames);
        float* start = first + (frames - count) * size_t(channels);
        for (size_t j = 0; j < count; ++j)
            for (int32_t c = 0; c < channels; ++c) start[j * size_t(channels) + size_t(c)] *= 1.0f - float(j) / kFadeFrames;
    }

    AppEngine& engine_;
    fs::path folder_;
    int format_;
    bool trackSilence_;
    bool sounded_[kParts] = {};
    std::string error_;
};

struct StemsState {
    bool cancelled = false;
    bool appendsOk = true;
};

StemsState renderPatternStems(OfflineTransport& transport, StemWriter& writer, ExportControl& control,
                              int32_t cycles) {
    AppEngine& engine = transport.engine();
    const bool multi = cycles > 1;
    const uint32_t block = transport.blockFrames();
    StemsState state;
    size_t skip = kSkipFrames;
    for (int32_t done = 0; done < cycles; ++done) {
        const auto frames = size_t(transport.cycleFrames());
        // With 96000 frames and blocks of 128, the first cycle needs 96031 and gets room for
        // 97200; with blocks of 2048 the second term wins, giving 98079.
        const size_t needed = skip + frames;
        // Room for the cycle and for the overshoot of its last block, which
        // the render block writes without looking at the buffer's size.
        const auto capacity = int32_t(std::max(frames + kCycleSpareFrames, needed + block));
        engine.allocateStems(capacity, multi);
        // Blocks rendered in this state write into the stem buffers, so those must be allocated
        // first.
        exportingAudio = 2;
        while (size_t(engine.stemsPointer) < needed) {
            // Of four cycles, halfway through the second gives (1 + 0.5) / 4 = 0.375.
            control.progress(float((done + double(engine.stemsPointer) / double(needed)) / cycles));
            if (control.cancelled()) {
                state.cancelled = true;
                return state;
            }
            transport.render(block, false);
        }
        // Only a single loop is faded. In a chain the cycles follow each other in one file, and a
        // fade would be heard at each seam.
        if (!writer.append(skip, frames, !multi)) {
            state.appendsOk = false;
            return state;
        }
        // The last block may run past the cycle's end. Those extra frames belong to the next
        // cycle, so the buffers are shifted by the frames consumed instead of being emptied.
        if (multi) engine.shiftStems(int32_t(needed));
        skip = 0;
    }
    return state;
}

StemsState renderSongStems(OfflineTransport& transport, StemWriter& writer, ExportControl& control) {
    AppEngine& engine = transport.engine();
    const uint32_t block = transport.blockFrames();
    StemsState state;
    engine.allocateStems(kSongStemFrames, true);
    exportingAudio = 2;
    size_t skip = kSkipFrames;
    do {
        // Renders only while another whole block fits. If each 128-frame block moves stemsPointer
        // by 128, the loop ends at 65408.
        while (size_t(engine.stemsPointer) + skip + block < size_t(kSongStemFrames) && transport.playing()) {
            if (control.cancelled()) {
                state.cancelled = true;
                return state;
            }
            transport.render(block, false);
            control.progress(transport.songProgress());
        }
        const auto written = size_t(engine.stemsPointer);
        // min keeps the unsigned count from wrapping when the song ends within the skipped frames:
        // 20 written gives 0 frames, not 20 - 31.
        if (!writer.append(skip, written - std::min(skip, written), false)) {
            state.appendsOk = false;
            return state;
        }
        engine.stemsPointer = 0;
        skip = 0;
    } while (transport.playing());
    return state;
}

bool failWith(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

// (part & 15) + 1 keeps the number between 1 and 16, so part 0 becomes "01". The label is measured
// with strnlen, so it may fill its array without a closing zero.
std::string stemFilenameForPart(const QBDSP& engine, int32_t part) {
    const one_part_param& record = engine.partRecord(part);
    std::string name(record.label, strnlen(record.label, sizeof record.label));
    if (name.empty()) {
        const int32_t type = record.partType;
        name = type == kSamplePartType || type == kWavetablePartType ? sampleName(engine, record) : soundName(type);
    }
    char number[8];
    std::snprintf(number, sizeof number, "%.2d", (part & 15) + 1);
    return std::string(number) + " - " + validateFilename(name) + ".wav";
}

StemsRender renderStems(AppEngine& engine, ExportControl& control, const StemsSettings& settings,
                        const fs::path& folder, std::string* error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        failWith(error, "cannot make " + folder.string() + ": " + ec.message());
        return StemsRender::WriteFailed;
    }
    const int32_t cycles = std::max(settings.cycles, 1);
    OfflineTransport transport(engine, control, settings.blockFrames);
    transport.begin();
    control.progress(0);
    // Clears an earlier request, which would otherwise stop this render at its first check.
    control.cancelRequested = false;
    control.status(transport.songMode() ? "Rendering song stems..."
                                        : cycles > 1 ? "Rendering stems chain..." : "Rendering stems...");
    engine.stemsPointer = 0;
    const bool tracksSilence = transport.songMode() || cycles > 1;
    // Only the sample format is taken from the setting; the writer adds the mono bit itself, by
    // each part's channel count.
    StemWriter writer(engine, folder, engine.globals.SExportFormat & 7, tracksSilence);
    const StemsState state = transport.songMode() ? renderSongStems(transport, writer, control)
                                                  : renderPatternStems(transport, writer, control, cycles);
    // The closing block must not write into the stem buffers any more.
    exportingAudio = 1;
    transport.end(false);
    engine.freeStems();

    // Both early returns skip finish(), so the folder can still hold provisional "Track" files for
    // the caller to clear away. The transport has ended and the stem buffers are freed by now in
    // either case.
    if (state.cancelled) return StemsRender::Cancelled;
    if (!state.appendsOk) {
        failWith(error, writer.error());
        return StemsRender::WriteFailed;
    }
    writer.finish();
    return StemsRender::Done;
}

ExportResult exportZippedStems(AppEngine& engine, ExportControl& control, const StemsSettings& settings,
                               std::string_view name, std::string_view kind, const StemsPackager& package) {
    ExportResult result;
    // Checked before anything is rendered, so an unusable name costs no work.
    const std::optional<std::string> archiveName = exportEntryName(name);
    if (!archiveName) {
        result.error = "The export needs a name.";
        return result;
    }
    std::optional<ExportStaging> staging = ExportStaging::create(kind, &result.error);
    if (!staging) return result;
    const fs::path stems = staging->folder() / "stems";
    const StemsRender rendered = renderStems(engine, control, settings, stems, &result.error);
    if (rendered == StemsRender::Cancelled) {
        control.status(nullptr);
        result.outcome = ExportResult::Outcome::Cancelled;
        return result;
    }
    if (rendered == StemsRender::Done) {
        const std::optional<fs::path> contents = package(stems, staging->folder(), *archiveName, &result.error);
        control.status("Preparing zip archive...");
        const fs::path archive = staging->folder() / (*archiveName + ".zip");
        if (contents && zip::zipFolder(*contents, archive, &result.error)) {
            result.outcome = ExportResult::Outcome::Done;
            result.file = archive;
        }
    }
    // Only the archive stays.
    std::error_code ec;
    // After a failure result.file is still unset, so an unfinished archive is removed along with
    // the rest.
    for (const fs::directory_entry& entry : fs::directory_iterator(staging->folder(), ec))
        if (entry.path() != result.file) fs::remove_all(entry.path(), ec);
    control.status(nullptr);
    // Without this move the staging object dies on return, and its work folder goes with it.
    if (result.done()) result.staging = std::move(staging);
    return result;
}

ExportResult exportStems(AppEngine& engine, ExportControl& control, const StemsSettings& settings,
                         std::string_view name) {
    // The rendered folder is zipped as it stands, so the packager only hands its path back.
    ExportResult result = exportZippedStems(
        engine, control, settings, name, "stems",
        [](const fs::path& stems, const fs::path&, const std::string&, std::string*) { return stems; });
    result.chain = true;
    return result;
}

}  // namespace tonvaro
