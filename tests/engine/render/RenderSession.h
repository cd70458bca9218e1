#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "tests/support/FakeHost.h"
#include "tests/support/RecordingFrontPanel.h"

namespace tonvaro::test {

inline constexpr double kRate = 48000;
inline constexpr double kFramesPerBeat = 24000;  // 120 BPM
inline constexpr double kFramesPerStep = 6000;   // 16-step grid at 120 BPM
inline constexpr uint32_t kFramesPerBar = 96000;

// An engine at 48 kHz and 120 BPM rendered by a scripted host, with the
// requests it posts to the front panel recorded.
struct RenderSession {
    std::unique_ptr<QBDSP> engine = std::make_unique<QBDSP>();
    FakeHost host;
    RecordingFrontPanel panel;

    // `withHost` false: the engine runs on its own clock, as with no host blocks.
    explicit RenderSession(bool withHost = true) {
        engine->init(2, kRate);
        host.sampleRate = kRate;
        if (!withHost) host.giveMusicalContext = host.giveTransportState = host.giveMidiOutput = false;
        host.attach(*engine);
        engine->drainPanelRequests(nullptr);
    }

    QBDSP& e() { return *engine; }
    void render(uint64_t frames, uint32_t span = 512) { host.render(*engine, frames, span); }
    template <typename AfterSpan>
    void render(uint64_t frames, uint32_t span, AfterSpan&& afterSpan) {
        host.render(*engine, frames, span, afterSpan);
    }

    // Starts the engine's own transport at a beat, as the front panel does.
    void startAt(double beat) {
        engine->safeSetTimeline(beat);
        engine->dequeueMessages();
    }
    void setPatternLength(int bars) { engine->setParameter(1033, float(bars), 0); }
    void setBeatGrid(int ritmBase) { engine->setParameter(1036, float(ritmBase), 0); }

    // The requests posted since the last call, as the panel saw them.
    std::vector<std::string> requests() {
        panel.calls.clear();
        engine->drainPanelRequests(&panel);
        return panel.calls;
    }
    bool requested(const std::string& call) {
        auto calls = requests();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // Loads a marked pattern into the background bank and hands it over.
    void prepareBackgroundPattern(int32_t code, bool ready = true) {
        engine->partRecord(0, 1).lastStep = 15;  // marks the background bank
        engine->duduvaPatternNumber = code;
        engine->goToPattern = code;
        engine->duduvaPatternReady.store(ready, std::memory_order_release);
    }

    // The first frame of bus 0 in [from, to) that is not silent, or -1.
    int firstSoundingFrame(uint32_t from = 0, uint32_t to = kMaxFramesPerSpan) const {
        for (uint32_t i = from; i < to; ++i) {
            if (engine->outputBus[0][i].left != 0 || engine->outputBus[0][i].right != 0) return int(i);
        }
        return -1;
    }
};

// Gives part p of the sounding bank a signal before any voice renders: its
// decimation filter's charged state rings out through the part mix at unit
// gain and centre pan.
inline void chargePart(QBDSP& engine, int p, float level) {
    one_part_param& part = engine.partRecord(p);
    part.partGain = part.partGainCurrent = 1.0f;
    part.filterVolumeCorrector = 1.0f;
    engine.aliasPartFilter[p].LP = level;
}

}  // namespace tonvaro::test
