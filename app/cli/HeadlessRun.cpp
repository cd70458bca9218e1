#include "app/cli/HeadlessRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <memory>
#include <ostream>
#include <thread>

#include "app/AppEngine.h"
#include "app/audio/TAVAudio.h"
#include "app/midi/TAVMidi.h"
#include "app/cli/WavRecorder.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/ui/MainThreadQueue.h"
#include "tools/tonvaro-render/PatternReference.h"

namespace tonvaro {

namespace {

std::atomic<bool> interrupted{false};
constexpr double kUntimedRecordingSeconds = 600;

void onSignal(int) { interrupted.store(true); }

// Every user slot holds a pattern (an unsaved one the initial pattern); a
// factory bank only the patterns it has.
bool storeHolds(int32_t code) {
    if (!QBPatterns || !TAVPresetManager::isValidCode(code)) return false;
    if (code < TAVPresetManager::kBankStride) return true;
    return code % TAVPresetManager::kBankStride < QBPatterns->patternCount(code / TAVPresetManager::kBankStride);
}

// The pattern into the sounding bank before anything renders.
void loadPattern(AppEngine& engine, int32_t code) {
    engine.loadDuduvaPattern(code);
    engine.switchPattern();
    waitForRenderCycle(engine);
}

// The transport's start from the first bar: the timeline a hair before beat
// 0, and the Link session asked for the same beat at the first block.
void startTransport(TAVAudio& host) {
    constexpr double kStartBeat = -0.004;
    host.linkTiming().requestBeat(kStartBeat);
    host.engine().safeSetTimeline(kStartBeat);
}

}  // namespace

int runHeadless(const CommandLine& line, std::ostream& out, std::ostream& err) {
    ui::MainThreadQueue& mainThread = ui::MainThreadQueue::shared();
    TAVAudio host(mainThread, line.sampleRate);
    AppEngine& engine = host.engine();
    if (!storeHolds(line.pattern)) {
        err << "tonvaro: pattern " << PatternReference::codeName(line.pattern) << " is not in the pattern store\n";
        return 1;
    }
    loadPattern(engine, line.pattern);

    const audio::OutputRequest request = line.outputRequest();
    const audio::Backend backend = line.backend ? *line.backend : TAVAudio::pickBackend();
    if (!line.backend) out << "tonvaro: picked " << audio::backendName(backend) << " audio\n";

    // The recorder sees the very first block, so its room is reserved before
    // the output starts, for the rate asked for (a device that grants a
    // higher one fills it sooner); an untimed run records its first minutes.
    std::unique_ptr<WavRecorder> recorder;
    if (!line.wavPath.empty()) {
        const double seconds = line.seconds.value_or(kUntimedRecordingSeconds);
        recorder = std::make_unique<WavRecorder>(uint64_t(std::ceil(seconds * line.sampleRate)));
        host.setOutputTap(recorder.get());
    }
    // MIDI beside the audio: the virtual ports the settings ask for. A
    // Launchpad is a second front panel, so a run without a window leaves it be.
    std::unique_ptr<TAVMidi> midiHost;
    if (const auto midiApi = midi::availableMidiApi()) {
        midiHost = std::make_unique<TAVMidi>(engine, *midiApi, mainThread);
        if (engine.globals.SVirtualMidiIn != 0) midiHost->connectVirtualInputPort();
        if (engine.globals.SVirtualMidiOut != 0) midiHost->connectVirtualOutputPort();
        out << "tonvaro: MIDI through " << midi::midiApiName(*midiApi) << "\n";
    }
    startTransport(host);
    host.startAudio(backend, request);
    out << "tonvaro: " << host.status() << "\n";
    out << "tonvaro: playing " << PatternReference::codeName(line.pattern) << "\n";
    out.flush();

    interrupted = false;
    auto previousInt = std::signal(SIGINT, onSignal);
    auto previousTerm = std::signal(SIGTERM, onSignal);
    const auto started = std::chrono::steady_clock::now();
    const auto target = line.seconds ? std::optional<uint64_t>(uint64_t(std::llround(*line.seconds * host.sampleRate())))
                                     : std::nullopt;
    for (;;) {
        mainThread.drain();
        engine.drainPanelRequests(engine.getMainlayer());
        if (host.poll()) out << "tonvaro: " << host.status() << "\n" << std::flush;
        if (interrupted) break;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (line.seconds) {
            // With a recording the time is counted in frames played; a device
            // that stalls ends the run a few seconds late at most.
            const bool recorded = !recorder || recorder->full() || recorder->framesRecorded() >= *target;
            if ((recorded && elapsed >= *line.seconds) || elapsed >= *line.seconds + 5.0) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    host.stopAudio();
    midiHost.reset();
    host.setOutputTap(nullptr);

    if (recorder) {
        std::string error;
        const double rate = host.sampleRate();
        const uint64_t frames = target ? *target : recorder->framesRecorded();
        if (!recorder->write(line.wavPath, rate, frames, &error)) {
            err << "tonvaro: cannot write " << line.wavPath << ": " << error << "\n";
            return 1;
        }
        const uint64_t written = std::min(frames, recorder->framesRecorded());
        out << "tonvaro: wrote " << line.wavPath << " (" << double(written) / rate << " s)\n";
    }
    return 0;
}

}  // namespace tonvaro
