#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/store/PatternReference.h"

namespace tonvaro {

// Renders a pattern offline: an engine of its own with the pattern in its
// sounding bank, played by a host whose transport starts at beat 0 at the
// pattern's tempo, block by block through the engine's render-event splitter.
// The engine's random source is seeded alike every time, so equal settings
// and patterns give equal audio. Main thread; one render per object.
class OfflineRenderer {
public:
    struct Settings {
        double sampleRate = 48000;
        uint32_t blockFrames = 512;  // 1 to kMaxFramesPerSpan
        int bus = 0;                 // 0 the full mix; 1-7 the busses of the multi-output build
    };

    explicit OfflineRenderer(const Settings& settings);

    // Puts a stored pattern (a store code) or a pattern property list into
    // the sounding bank. False, with the reason in `error`, when the store
    // holds no such pattern or the file cannot be read as a pattern.
    bool load(const PatternReference& pattern, std::string* error = nullptr);
    bool loadStoredPattern(int32_t code, std::string* error = nullptr);
    bool loadPatternFile(const std::filesystem::path& path, std::string* error = nullptr);

    // The loaded pattern's tempo (BPM) and bar length (beats).
    double tempo() const;
    int beatsPerBar() const;
    uint64_t framesForBars(double bars) const;
    uint64_t framesForSeconds(double seconds) const;

    // Renders `frames` frames from beat 0 as interleaved stereo floats.
    std::vector<float> render(uint64_t frames);

    // Renders `frames` frames from beat 0 and hands each block to `sink` as
    // interleaved stereo floats, so that memory stays flat in the render's
    // length. A sink returning false stops the render; then so does this.
    using BlockSink = std::function<bool(std::span<const float> interleaved)>;
    bool render(uint64_t frames, const BlockSink& sink);

    // Whether the main output's overload guard dropped or clamped a stretch
    // of the last render (read from the meter, which sees the peak before
    // the guard).
    bool overloadGuardActed() const { return overloadGuardActed_; }

    const Settings& settings() const { return settings_; }
    QBDSP& engine() { return *engine_; }

    static constexpr uint64_t kRandomSeed = 0x7f4a7c15u;

private:
    Settings settings_;
    std::unique_ptr<QBDSP> engine_;
    bool overloadGuardActed_ = false;
};

}  // namespace tonvaro
