/*
 * Builds the engine, prepares it for a sample rate, silences it, tears it down and carries out
 * requests posted for the main thread. The constructor creates the sample cache and the effect,
 * modulation and automation objects, then sets a first tempo and loads the shared content. The
 * build's own settings follow in finishConstruction, a separate virtual step. Before rendering,
 * init derives the rate constants and then resets or retimes the objects that depend on them.
 */
#include "engine/core/QBDSP.h"

#include <cmath>

#include "engine/core/AudioUnitServices.h"
#include "engine/core/FrontPanelServices.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/SharedContent.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/render/QBARP.h"
#include "engine/render/QBATM.h"
#include "engine/render/QBHAAS.h"
#include "engine/render/QBIFX.h"
#include "engine/render/QBMFX.h"
#include "engine/render/QBMOD.h"
#include "engine/render/QBSFX.h"
#include "engine/render/TAVLimiter.h"
#include "engine/store/SampleCache.h"
#include "engine/store/UndoMan.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

float QBDSP::wavetable[64 * 1024] = {};
float QBDSP::wavesin[1024] = {};
one_microtonal QBDSP::microtonals[120] = {};
int32_t QBDSP::microtonalsMax = 0;
float QBDSP::grooves_t[40][64] = {};
float QBDSP::grooves_v[40][64] = {};
int32_t QBDSP::MAXGROOVES = 0;
std::vector<std::string> QBDSP::grooves_n;
plist::Value QBDSP::oscPresetList;
plist::Value QBDSP::userPresetList;
bool QBDSP::sfbank = false;

std::atomic<bool> midiClockDetected{false};

namespace {

// Settings of a new engine, before the build's own settings are applied.
// They differ from the table defaults, which apply only when a parameter is
// reset to its default.
global_settings constructionSettings() {
    // Fields not assigned below keep whatever global_settings itself gives them.
    global_settings g;
    g.SScaleOctaves = 1;
    g.SMasterVolume = 1.0f;
    g.SMetroVolume = 1.0f;
    g.SSampleRate = 44100;
    g.SBackgroundTimer = 1;
    g.SVirtualMidiIn = 1;
    g.SVirtualMidiOut = 1;
    g.SRelativeMidi = 1;
    g.SIAAHostSync = 1;
    g.SLearnMutes = 1;
    g.SSkinB = 75;
    g.SSkinS = 25;
    g.SSkinH = 210;
    g.SSkinPads = 1;
    g.SSkinPad = 1;
    g.SSkinGlow = 1;
    g.SSkinBarStyle = 1;
    g.SMixerOrder = 1;
    return g;
}

}  // namespace

QBDSP::QBDSP(bool multiOutput) {
    midiLearnMinTime = 100;
    timeOfLastRender = hosttime::absoluteTime();
    // These seven values match the SSkin fields set in constructionSettings.
    CustomSSkinB = 75;
    CustomSSkinS = 25;
    CustomSSkinH = 210;
    CustomSSkinPads = 1;
    CustomSSkinPad = 1;
    CustomSSkinGlow = 1;
    CustomSSkinBarStyle = 1;

    globals = constructionSettings();
    multiout = multiOutput;
    sampleCache = new SampleCache(this);  // the sample pool, before anything can load a sample

    for (int bank = 0; bank < 2; ++bank) {
        for (int p = 0; p < kParts; ++p) {
            one_part_param& part = _partParams[bank][p];
            part.partNumber = p;
            part.color = 1;
        }
    }
    // Must come before the tempo change and allSoundsOff below: the first retimes tempo-synced
    // objects, the second uses MFX, sendFX and the part effects without a null test.
    createSubObjects();
    undoMan = std::make_shared<UndoMan>(this);  // starts cleared

    setParameter(kPatternBpm, 120, 0);
    processTempoChange(120, true);
    kPOLYPHONY = kMAXPOLYPHONY = 32;
    clearRecordingPool();

    loadProcessWideContent();
    loadMicrotonals();

    // Nothing renders yet: this carries out what construction queued.
    waitForRenderCycle(*this);
    interpolationEnabled = true;
    allSoundsOff();
}

QBDSP::~QBDSP() {
    destroySubObjects();
    delete sampleCache;
}

// Both banks get their own set of part objects, so one bank can be loaded while the other sounds.
// The two records of a part share the same index p.
void QBDSP::createSubObjects() {
    for (int bank = 0; bank < 2; ++bank) {
        for (int p = 0; p < kParts; ++p) {
            one_part_param& part = _partParams[bank][p];
            part.insertFX = new QBIFX(this, p);
            part.haasFX = new QBHAAS(this);
            part.modulator = new QBMOD(this);
            part.automator = new QBATM(this, p);
        }
    }
    limiter = new TAVLimiter(this);
    sendFX = new QBSFX(this);
    MFX = new QBMFX(this);
    Automator = new QBATM(this, -1);
    AutomatorSM[0] = new QBATM(this, QBATM::kSongSteps, QBATM::kSongAutomation);
    AutomatorSM[1] = new QBATM(this, QBATM::kSongSteps, QBATM::kSongAutomation);
    AutomatorForSongSave = new QBATM(this, 0);
    Arpeggiator = new QBARP(this);
}

// The engine owns these objects through raw pointers, so anything added to createSubObjects needs
// its delete here. The pointers are not nulled, so this may run only once.
void QBDSP::destroySubObjects() {
    for (auto& bank : _partParams) {
        for (auto& part : bank) {
            delete part.insertFX;
            delete part.haasFX;
            delete part.modulator;
            delete part.automator;
        }
    }
    delete limiter;
    delete sendFX;
    delete MFX;
    delete Automator;
    delete AutomatorSM[0];
    delete AutomatorSM[1];
    delete AutomatorForSongSave;
    delete Arpeggiator;
}

// Called by create() once the whole object exists; a virtual call from the QBDSP constructor would
// not reach a derived engine's override.
void QBDSP::finishConstruction() {
    loadMidiMapping();
    initSettingsForAU();
}

FrontPanelServices* QBDSP::getMainlayer() { return audioUnit ? audioUnit->mainlayer() : nullptr; }

void QBDSP::init(int, double sampleRate) {
    secondsToHostTime = hosttime::secondsToHostTime();
    // The rate comes first so that the resets and retiming below see the new constants. An
    // unchanged rate returns early there, yet the rest of init still runs.
    setSampleRate(int32_t(sampleRate));
    for (auto& f : aliasPartFilter) {
        f = one_filter_state{};
        f.F = 0.61561501f;
        f.D = 1.0f;
    }
    EU_buffersize = 0;  // the envelope grid is recomputed on the next block
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = partRecord(p);
        part.insertFX->tempoChanged();
        part.haasFX->clearState();
        part.haasFX->setDelay(part.haasFX->delay());
    }
    sendFX->tempoChanged();
    MFX->tempoChanged();
}

void QBDSP::setSampleRate(int32_t rate) {
    const auto r = float(rate);
    // kSAMPLERATE starts at 0, so the first positive rate gets through.
    if (rate <= 0 || kSAMPLERATE == r) return;
    kSAMPLERATE = r;
    k1_SAMPLERATE = 1.0f / r;
    kSAMPLERATE_COEFF = 48000.0f / r;
    k1_SAMPLERATE_COEFF = r / 48000.0f;
    kWSIZE_65536_65536 = 1.0f / 4194304.0f;  // 2^-22
    kOVERSAMPLExSAMPLERATE = 2.0f * r;
    k1_SAMPLERATE_OVERSAMPLE = 0.5f / r;
    k5_SAMPLERATE_OVERSAMPLE = 2.5f / r;
    // Phase step of 55 Hz at the doubled rate, with 2^26 units to a cycle: about 41848 at 44100
    // Hz.
    kFRQ = (55.0f / r) * 0.5f * 65536.0f * 1024.0f;
    // Ten milliseconds of frames, rounded down: 441 at 44100 Hz, 220 at 22050 Hz.
    eventCountMax = int32_t(r / 100.0f);
    DC_R = 1.0f - 70.0f / r;
    flangerFilter_Fc = 200.0f / r;
    flangerFilter_D = 1.6f;
    // Uses the flangerFilter_Fc set just above; at 44100 Hz that is about 0.00454, giving about
    // 0.00836.
    flangerFilter_F = flangerFilter_Fc * (1.85f - 1.36f * flangerFilter_Fc);
    // Objects whose state depends on the rate are rebuilt here, off the render thread.
    if (sendFX) sendFX->sampleRateChanged();
}

// Voices stop without a release. Part effects are cleared in the sounding bank only, since
// partRecord is called without a bank selector.
void QBDSP::allSoundsOff() {
    for (auto& stack : noteStack) stack.clear();
    for (auto& voice : tavVoice) {
        voice.on = false;
        voice.armed = false;
    }
    MFX->clearState();
    sendFX->clearState();
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = partRecord(p);
        part.insertFX->clearState();
        part.haasFX->clearState();
        clearFilter(aliasPartFilter[p]);
    }
}

void QBDSP::clearRecordingPool() {
    // Only the flag is lowered; the slot's other fields keep their old contents.
    for (auto& slot : recordPool) slot.active = false;
}

void QBDSP::drainPanelRequests(FrontPanelServices* panel) {
    const int32_t deferred = deferredPatternLoad;
    if (deferred != kNoDeferredPatternLoad) {
        // Reset before the call, so that a load deferred again while it is carried out is not
        // erased.
        deferredPatternLoad = kNoDeferredPatternLoad;
        performEngineRequest({PanelRequestKind::LoadPattern, deferred}, panel);
    }
    PanelRequest request;
    // Runs until the ring is empty, so requests posted during the drain are handled too. The
    // engine gets first refusal on each request.
    while (panelRequests.tryPop(request)) {
        if (performEngineRequest(request, panel)) continue;
        if (panel) panel->perform(request);
    }
}

}  // namespace tonvaro
