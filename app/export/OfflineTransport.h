#pragma once

#include <cstdint>

#include "app/engine/AppEngine.h"
#include "engine/core/PlayMode.h"

namespace tonvaro {

struct ExportControl;

// The engine driven by an export thread instead of the audio output: the
// export takes the engine over (`exportingAudio`, the audio output plays
// silence meanwhile), starts the transport from the top of the current
// pattern or of the current song, renders block by block, and at the end
// stops, silences and hands the engine back with the previous pattern.
// The block size is held for the whole render, so buffers sized from it
// cannot be overrun by a setting changed meanwhile.
class OfflineTransport {
public:
    static constexpr uint32_t kEndBlockFrames = 128;

    OfflineTransport(AppEngine& engine, ExportControl& control, uint32_t blockFrames);
    OfflineTransport(const OfflineTransport&) = delete;
    OfflineTransport& operator=(const OfflineTransport&) = delete;
    ~OfflineTransport();

    // Takes the engine over (mode 1, or 2 once stem buffers exist), stops it,
    // opens the song's first position in song mode, silences everything and
    // starts the transport from the top.
    void begin();
    // One block of `frames` (at most the held block size) frames.
    void render(uint32_t frames, bool toOutput);
    // Stops and silences the engine, renders one short block and hands the
    // engine back to the audio output with the previous pattern reopened.
    void end(bool toOutput);

    uint32_t blockFrames() const { return blockFrames_; }
    bool songMode() const { return songMode_; }
    bool playing() const { return (engine_.playMode & kPlaying) != 0; }
    // The bar the render starts from (the song position's first bar - 1).
    int32_t startBar() const { return startBar_; }
    // Frames of one cycle of the pattern now playing.
    int64_t cycleFrames() const;
    // The song's share of a song render done, as the progress bar shows it.
    float songProgress() const;
    const Stereo32* output() const { return engine_.outputBus[0]; }
    AppEngine& engine() { return engine_; }

private:
    void takeOver();
    void openPattern(int32_t code);
    // Nothing renders meanwhile: the switch is made here, not at a bar line.
    void switchInLoadedPattern();
    void startFromTheTop();

    AppEngine& engine_;
    ExportControl& control_;
    uint32_t blockFrames_;
    bool songMode_ = false;
    bool active_ = false;
    bool audioWasPlaying_ = false;
    int32_t returnPattern_ = -1;
    int32_t startBar_ = 0;
    size_t songPositions_ = 1;
};

}  // namespace tonvaro
