#include "app/cli/HeadlessRun.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "app/engine/AppEngine.h"
#include "app/audio/TAVAudio.h"
#include "app/cli/AudioRun.h"
#include "app/cli/StopSignals.h"
#include "app/midi/TAVMidi.h"
#include "app/ui/panel/DeviceSettingsHost.h"
#include "app/ui/panel/PanelSettings.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/render/TAVLimiter.h"
#include "engine/store/PatternReference.h"
#include "engine/store/TAVPresetManager.h"
#include "panel/TransportPlay.h"
#include "platform/time/HostTime.h"
#include "platform/ui/MainThreadQueue.h"

namespace tonvaro {

namespace {

// Every user slot holds a pattern (an unsaved one the initial pattern); a
// factory bank only the patterns it has.
bool storeHolds(int32_t code) {
    if (!QBPatterns || !TAVPresetManager::isValidCode(code)) return false;
    if (code < TAVPresetManager::kBankStride) return true;
    return code % TAVPresetManager::kBankStride < QBPatterns->patternCount(code / TAVPresetManager::kBankStride);
}

// The pattern into the sounding bank before anything renders, with its own
// settings (tempo, pattern gain, effects, automation), as the window's switch
// to it applies them.
void loadPattern(AppEngine& engine, int32_t code) {
    engine.loadDuduvaPattern(code);
    engine.switchPattern();
    engine.applyLoadedPatternSettings();
    waitForRenderCycle(engine);
}

// The window's engine has played silence for a while when PLAY is pressed:
// its glides (part levels, pan, the pattern gain) stand at their targets and
// the master limiter rests, its adaptive release risen to its ceiling and its
// peak followers settled, which takes the limiter about 1.7 s. A run without
// a window renders that silence first, before the output opens, so that
// both start the pattern from the same engine; the recording begins after
// it. Stamped in the past, so that the output's first block follows on.
void settleAtRest(TAVAudio& host, uint32_t blockFrames) {
    constexpr double kLeastSeconds = 1.0;  // the glides take a few hundred frames
    constexpr double kMostSeconds = 10.0;
    AppEngine& engine = host.engine();
    const double rate = engine.kSAMPLERATE;
    blockFrames = std::clamp<uint32_t>(blockFrames, 1, audio::kMaxBlockFrames);
    std::array<std::vector<float>, audio::kOutputChannels> buffers;
    for (auto& buffer : buffers) buffer.assign(blockFrames, 0.0f);
    float* channels[audio::kOutputChannels] = {buffers[0].data(), buffers[1].data()};
    const auto ticksOf = [rate](uint64_t frames) {
        return uint64_t(std::llround(double(frames) / rate * hosttime::kTicksPerSecond));
    };
    const auto least = uint64_t(kLeastSeconds * rate), most = uint64_t(kMostSeconds * rate);
    const uint64_t start = hosttime::now() - ticksOf(most);
    for (uint64_t frames = 0; frames < most; frames += blockFrames) {
        host.render({channels, blockFrames, start + ticksOf(frames)});
        const bool limiterRests = engine.globals.SLimiter == 0 || !engine.limiter || engine.limiter->restsInSilence();
        if (frames >= least && limiterRests) return;
    }
}

// PLAY as the window's transport button has it, with no buttons to light:
// the sequencer starts from the first bar, the Link session asked for the
// same beat.
class HeadlessTransport : public TransportPlayPanel {
public:
    explicit HeadlessTransport(TAVAudio& host) : host_(host) {}
    void updateTransportButtons() override {}
    void lightPlay() override {}
    void removeLatch() override {}
    void pressRecord() override {}
    void requestBeat(double beat) override { host_.linkTiming().requestBeat(beat); }

private:
    TAVAudio& host_;
};

}  // namespace

int runHeadless(const CommandLine& line, std::ostream& out, std::ostream& err) {
    // A stop asked for while the ports open (they are visible before they
    // are done) ends the run as cleanly as one asked for later.
    const StopSignals stopSignals;
    ui::MainThreadQueue& mainThread = ui::MainThreadQueue::shared();
    TAVAudio host(mainThread, line.sampleRate);
    AppEngine& engine = host.engine();
    if (!storeHolds(line.pattern)) {
        err << "tonvaro: pattern " << PatternReference::codeName(line.pattern) << " is not in the pattern store\n";
        return 1;
    }
    // As the offline renderer answers: a slot nothing was saved in has
    // nothing to play.
    if (PatternReference{line.pattern}.isEmptyUserSlot()) {
        err << "tonvaro: empty user pattern " << PatternReference::codeName(line.pattern) << "\n";
        return 1;
    }

    // MIDI beside the audio: the devices and virtual ports the settings ask
    // for. A Launchpad is a second front panel, so a run without a window
    // leaves it be.
    std::unique_ptr<TAVMidi> midiHost;
    if (const auto midiApi = midi::availableMidiApi()) {
        midiHost = std::make_unique<TAVMidi>(engine, *midiApi, mainThread);
        out << "tonvaro: MIDI through " << midi::midiApiName(*midiApi) << "\n";
    }
    // The stored settings (the master limiter, the metronome, ...) as the
    // window applies them, so that both play a data folder alike. The
    // output is not open yet: the command line's rate and period hold.
    DeviceSettingsHost devices(host);
    devices.setMidiHost(midiHost.get());
    MidiDeviceNames midiDevices;
    PanelSettings::applyStoredSettings(engine, devices, midiDevices);
    loadPattern(engine, line.pattern);
    settleAtRest(host, line.periodFrames);
    HeadlessTransport transport(host);
    pressPlay(engine, false, transport);
    AudioRun audio(host);
    if (!audio.start(line, out, err)) return 1;
    out << "tonvaro: playing " << PatternReference::codeName(line.pattern) << "\n" << std::flush;

    const auto started = std::chrono::steady_clock::now();
    const std::optional<uint64_t> target = line.seconds ? std::optional(audio.framesFor(*line.seconds)) : std::nullopt;
    // With a recording the time is counted in frames played, however slowly
    // a loaded machine plays them; a device that stops playing ends the run
    // once it has been silent for kStalledSeconds.
    constexpr double kStalledSeconds = 5.0;
    auto lastProgress = started;
    std::optional<uint64_t> lastRecorded = audio.framesRecorded();
    for (;;) {
        mainThread.drain();
        engine.drainPanelRequests(engine.getMainlayer());
        audio.poll(out, err);
        if (stopSignals.requested()) break;
        const auto now = std::chrono::steady_clock::now();
        const auto recorded = audio.framesRecorded();
        if (recorded != lastRecorded) lastProgress = now;
        lastRecorded = recorded;
        if (line.seconds && std::chrono::duration<double>(now - started).count() >= *line.seconds) {
            const bool done = !recorded || *recorded >= *target;
            const bool stalled = std::chrono::duration<double>(now - lastProgress).count() >= kStalledSeconds;
            if (done || stalled) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool recorded = audio.stop(out, err);
    midiHost.reset();
    return recorded ? 0 : 1;
}

}  // namespace tonvaro
