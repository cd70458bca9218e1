#include "app/export/AudioExport.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/engine/AppEngine.h"
#include "app/export/ExportControl.h"
#include "app/export/ExportFileName.h"
#include "app/export/OfflineTransport.h"
#include "app/export/WavFile.h"

namespace tonvaro {

namespace {

namespace fs = std::filesystem;

// A song render collects this many frames at most before it writes them out.
constexpr size_t kSongBufferFrames = 1'000'000;
constexpr size_t kSongFlushFrames = 499'999;

ExportResult failure(std::string error) {
    ExportResult result;
    result.error = std::move(error);
    return result;
}

// The frames collected in an interleaved stereo buffer, appended to the file.
class Collector {
public:
    Collector(OfflineTransport& transport, const fs::path& file, int format, int sampleRate)
        : transport_(transport), file_(file), format_(format), sampleRate_(sampleRate) {}

    void reserve(size_t frames) {
        if (buffer_.size() < frames * 2) buffer_.resize(frames * 2);
    }
    size_t frames() const { return collected_; }

    // Renders one block and keeps its frames.
    void renderBlock() {
        const uint32_t block = transport_.blockFrames();
        reserve(collected_ + block);
        transport_.render(block, true);
        const Stereo32* bus = transport_.output();
        for (uint32_t i = 0; i < block; ++i) {
            buffer_[2 * (collected_ + i)] = bus[i].left;
            buffer_[2 * (collected_ + i) + 1] = bus[i].right;
        }
        collected_ += block;
    }

    // Appends `count` frames starting at frame `from` to the file.
    bool append(size_t from, size_t count) {
        if (count == 0 && fs::exists(file_)) return true;
        return wavfile::append(file_, std::span<const float>(buffer_).subspan(from * 2, count * 2), int64_t(count),
                               format_, sampleRate_, &error_);
    }

    // Drops the first `count` frames, keeping the rest at the front.
    void drop(size_t count) {
        count = std::min(count, collected_);
        std::memmove(buffer_.data(), buffer_.data() + count * 2, (collected_ - count) * 2 * sizeof(float));
        collected_ -= count;
    }

    const std::string& error() const { return error_; }

private:
    OfflineTransport& transport_;
    fs::path file_;
    int format_;
    int sampleRate_;
    std::vector<float> buffer_;
    size_t collected_ = 0;
    std::string error_;
};

struct RenderState {
    bool cancelled = false;
    bool appendsOk = true;
};

RenderState renderPatternCycles(OfflineTransport& transport, Collector& out, ExportControl& control, int32_t cycles,
                                size_t skip) {
    RenderState state;
    for (int32_t done = 0; done < cycles; ++done) {
        const auto frames = size_t(transport.cycleFrames());
        const size_t needed = skip + frames;
        out.reserve(std::max(2 * frames, needed + transport.blockFrames()));
        while (out.frames() < needed) {
            control.progress(float((done + double(out.frames()) / double(needed)) / cycles));
            if (control.cancelled()) {
                state.cancelled = true;
                return state;
            }
            out.renderBlock();
        }
        if (!out.append(skip, frames)) {
            state.appendsOk = false;
            return state;
        }
        out.drop(needed);
        skip = 0;
    }
    return state;
}

RenderState renderSong(OfflineTransport& transport, Collector& out, ExportControl& control, size_t skip) {
    RenderState state;
    out.reserve(kSongBufferFrames);
    for (;;) {
        if (control.cancelled()) {
            state.cancelled = true;
            return state;
        }
        if (out.frames() + transport.blockFrames() > kSongFlushFrames - skip) {
            if (!out.append(skip, out.frames() - std::min(skip, out.frames()))) {
                state.appendsOk = false;
                return state;
            }
            out.drop(out.frames());
            skip = 0;
        }
        out.renderBlock();
        control.progress(transport.songProgress());
        // The engine stops its transport when the song has played out; that
        // last block belongs to the song.
        if (!transport.playing()) break;
    }
    if (!out.append(skip, out.frames() - std::min(skip, out.frames()))) state.appendsOk = false;
    return state;
}

}  // namespace

ExportResult exportAudioToFile(AppEngine& engine, ExportControl& control, const AudioExportSettings& settings) {
    const std::optional<std::string> name = exportEntryName(settings.fileName);
    if (!name) return failure("The file needs a name.");
    std::string error;
    std::optional<ExportStaging> staging = ExportStaging::create("render", &error);
    if (!staging) return failure(error);
    const fs::path file = staging->folder() / *name;

    OfflineTransport transport(engine, control, settings.blockFrames);
    const int32_t cycles = std::max(settings.cycles, 1);
    transport.begin();
    control.progress(0);
    control.cancelRequested = false;
    control.status("Rendering Audio...");
    const size_t skip = engine.globals.SLimiter != 0 ? 95 : 31;
    const int format = engine.globals.SExportFormat & 7;
    Collector out(transport, file, format, int(engine.kSAMPLERATE));
    const RenderState state = transport.songMode() ? renderSong(transport, out, control, skip)
                                                   : renderPatternCycles(transport, out, control, cycles, skip);
    const bool songMode = transport.songMode();
    transport.end(true);
    control.status(nullptr);

    ExportResult result;
    if (state.cancelled) {
        result.outcome = ExportResult::Outcome::Cancelled;
    } else if (!state.appendsOk) {
        result.error = out.error();
    } else {
        result.outcome = ExportResult::Outcome::Done;
        result.file = file;
        result.chain = songMode || cycles > 1;
        result.staging = std::move(staging);
    }
    return result;
}

}  // namespace tonvaro
