#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/DSPKernel.h"
#include "engine/core/EnvelopeIntervals.h"
#include "engine/core/NoteStack.h"
#include "engine/core/PanelRequest.h"
#include "engine/core/QBParam.h"
#include "engine/core/RefreshRing.h"
#include "engine/core/Stereo32.h"
#include "engine/core/global_settings.h"
#include "engine/core/one_filter_state.h"
#include "engine/core/one_part_param.h"
#include "engine/core/one_queue.h"
#include "engine/core/one_voice.h"
#include "engine/core/pattern_parameters.h"
#include "engine/store/LoadedPatternSettings.h"
#include "engine/store/TAVPreset.h"
#include "platform/Relaxed.h"
#include "platform/plist/Value.h"
#include "platform/random/Random.h"
#include "platform/ring/BoundedQueue.h"
#include "platform/rt.h"
#include "platform/unit/HostBlocks.h"

namespace tonvaro {

class UndoMan;
class SampleCache;
class AudioUnitServices;
class FrontPanelServices;
class QBMFX;
class QBATM;
class QBARP;
class QBSFX;
class TAVLimiter;
class SoundBank;
struct one_parameter;
struct one_sf_sample;

inline constexpr int kParts = 16;
inline constexpr int kVoices = 48;
inline constexpr uint32_t kMaxFramesPerSpan = 4100;
inline constexpr uint32_t kMaxOversampledFrames = 2 * kMaxFramesPerSpan;
inline constexpr int kEnvelopePoints = 512;
inline constexpr int kOutputBusses = 8;
inline constexpr int kRmsHistory = 16384;

// A sample voice held back so that short-loop DC blockers run side by side
// (see ShortLoopDcBatch.h): its signal before the blocker (an empty range
// for a voice without one) and its amplitude points, mixed into its part
// once the blockers have run.
struct one_deferred_voice {
    one_voice* voice = nullptr;
    uint32_t count = 0, dcFrom = 0, dcEnd = 0;
    float mix[kMaxOversampledFrames] = {};
    float ampPoints[kEnvelopePoints] = {};
};
inline constexpr int kDeferredVoices = 8;

// Where a MIDI note-on went, so that its note-off reaches the same part and note.
struct one_midi_note {
    bool on = false;
    uint8_t part = 0;
    uint8_t note = 0;
};

// A controller bound to a parameter for the MIDI knob mode. The render
// thread binds and catches; the main thread releases caught bonds.
struct one_midicc_bond {
    Relaxed<uint8_t> midiCC = 0;
    Relaxed<uint8_t> midiChannel = 0;
    Relaxed<uint16_t> param = 0;
    Relaxed<uint8_t> caught = 0;  // the knob has caught up with the stored value
    Relaxed<float> lastValue = 0;
};

// One pending event of the host MIDI output queue.
struct one_outEventArray {
    uint8_t on = 0;     // entry in use
    uint8_t cable = 0;  // MIDI output number
    uint32_t data = 0;  // up to three MIDI bytes
    int64_t time = 0;   // sample time
};

// A microtonal scale: steps in semitones, the period last.
struct one_microtonal {
    char name[20] = {};
    int32_t stepCount = 0;
    float period = 0;
    float steps[32] = {};
};

// The instrument engine: one record holding all instrument state, from the two
// banks of 16 parts to the output busses. It is several megabytes, so it is
// always allocated on the heap, once per plug-in instance or app process, and
// never copied. The render thread owns the render buffers, voices, meters and
// clock; the fields both threads touch without the queue are Relaxed (plain
// values) or atomic (hand-over flags).
class QBDSP : public DSPKernel {
public:
    // Builds an engine and completes its construction: the form owners use.
    // A derived engine (the app's) overrides the virtual operations below.
    template <typename Engine = QBDSP, typename... Args>
    static std::unique_ptr<Engine> create(Args&&... args) {
        auto engine = std::make_unique<Engine>(std::forward<Args>(args)...);
        engine->finishConstruction();
        return engine;
    }

    // Steps of construction common to every build; `multiOutput` is true in
    // the multi-output plug-in build.
    explicit QBDSP(bool multiOutput = false);
    ~QBDSP() override;
    QBDSP(const QBDSP&) = delete;
    QBDSP& operator=(const QBDSP&) = delete;

    // --- Message queue producers (any thread but the render thread) ---
    void safeSetParameter(QBParam address, float value);
    float safeSetDefaultParameterValue(QBParam address);
    void safeMidiNoteOn(int32_t note, int32_t velocity, uint64_t time, bool timeIsOffset, int32_t part, int32_t source);
    void safeMidiNoteOff(int32_t note, int32_t velocity, uint64_t time, bool timeIsOffset, int32_t part,
                         int32_t source);
    void safeAllNotesOff(int32_t part);
    void safeAllSoundsOff();
    void safeSyncCursors();
    void safeSwitchPattern();
    void safeSetTimeline(double beat);
    // Starts the sequencer from the top of a bar (0-based): the clock goes to
    // `beat`, every part's cursor and step condition start afresh and the
    // played bars count from `bar`.
    void safeStartSequencer(int32_t bar, double beat);
    void safeZeroAllRMS();
    // Ends a metronome click that is sounding (the click position belongs
    // to the render thread), as a pause or a resume asks.
    void safeResetMetronome();
    void tavEnqueue(const QMessage& message) { msg_queue.tavEnqueue(message); }

    // Carries out queued messages until the queue is empty or an all-sounds-off
    // was carried out. Render thread, or the user interface while nothing renders.
    TONVARO_RT void dequeueMessages();

    // The frame offset inside the coming span at which a queued note plays:
    // the time itself when it is an offset (or 0), else the host time turned
    // into frames after the span start plus the MIDI latency; never negative.
    TONVARO_RT int32_t noteFrameOffset(const QMessage& message) const;

    // --- Construction and sample rate ---
    // The last step of construction, which differs between the plug-in and
    // the app: restores the MIDI map and the build's own settings.
    virtual void finishConstruction();
    // The plug-in's settings: at construction the fixed values, the shared
    // options' values and, on the first start in the container, the demo
    // content; then, when the host restores the unit, its saved settings on
    // top, once per dictionary (marked "unitLoaded"; none applies the
    // absent values). Main thread.
    void initSettingsForAU();
    void loadSettingsForAU(plist::Dictionary* settings);
    // Prepares rendering at a sample rate (the channel count is not used).
    void init(int channels, double sampleRate);
    // Derives the sample-rate constants; nothing happens for the rate in force.
    void setSampleRate(int32_t rate);
    // Silences everything at once: held notes, voices, effect states.
    TONVARO_RT void allSoundsOff();
    TONVARO_RT void clearRecordingPool();
    // Reloads the microtonal scales from the bundle resource "Microtonals".
    void loadMicrotonals();
    // The front panel, or null when none is shown.
    TONVARO_RT virtual FrontPanelServices* getMainlayer();

    // --- Parameters ---
    // Stores a parameter value: the plain value and the typed field of bank
    // PS XOR bankSelector. Addresses outside the tables are ignored.
    TONVARO_RT void setParameter(QBParam address, float value, int bankSelector);
    TONVARO_RT float setDefaultParameterValue(QBParam address, int bankSelector);
    // The plain value the user interface shows; 0 outside the tables.
    TONVARO_RT float getParameter(QBParam address) const;
    void unsafeSetParameter(QBParam address, float value, int bankSelector) {
        setParameter(address, value, bankSelector);
    }
    float unsafeSetDefaultParameterValue(QBParam address) { return setDefaultParameterValue(address, 0); }

    // Applies "Osc Edit 1" or "Osc Edit 2" of the addressed part to its
    // oscillator set-ups; other addresses are ignored.
    TONVARO_RT void setEditParameter(QBParam address, float value, int bankSelector);
    // Fills both oscillator set-ups from the part type, then re-applies the
    // two edit values.
    TONVARO_RT void setupPart(one_part_param& part, int partIndex, int bankSelector);
    // Makes a tempo current (unless locked), retiming every tempo-synced object.
    TONVARO_RT void processTempoChange(double tempo, bool forced);

    // The part record of bank PS XOR bankSelector.
    one_part_param& partRecord(int part, int bankSelector = 0) { return _partParams[PS ^ bankSelector][part & 15]; }
    const one_part_param& partRecord(int part, int bankSelector = 0) const {
        return _partParams[PS ^ bankSelector][part & 15];
    }

    // --- Main-thread hand-over ---
    // Posts a request to the front panel without waiting or allocating; a full
    // ring drops it.
    TONVARO_RT bool postToPanel(const PanelRequest& request) { return panelRequests.tryPush(request); }
    // True when a posted request waits for the main thread (a hint: see BoundedQueue::hasWaiting).
    TONVARO_RT bool hasPanelRequests() const {
        return panelRequests.hasWaiting() || deferredPatternLoad != kNoDeferredPatternLoad;
    }
    // Carries out every posted request on the main thread: the engine's own
    // kinds here, the others by the panel (dropped when there is none).
    void drainPanelRequests(FrontPanelServices* panel);
    // One of the engine's own posted requests; false for a panel request.
    bool performEngineRequest(const PanelRequest& request, FrontPanelServices* panel);

    // --- Sequencer note side: steps, notes, voices, live recording, MIDI out ---
    // Note keys: bits 0-6 the MIDI note, bits 8 and up the 1-based sample
    // slice (0 = none); negative keys are ignored. Velocity words: bits 0-7
    // the velocity, bits 8-15 the reverse flag of sample sources. Offsets are
    // frames into the next stretch to be rendered.

    // The step scan, a sequencer stage of each stretch: plays the steps of
    // every audible part of the sounding bank whose grooved, swung and shifted
    // start falls in the coming kCursorIncrementSteps steps. Call it after
    // jumps and automation and before the cursors advance; it acts only while
    // the transport runs with positiveBeat.
    TONVARO_RT void scanSteps();
    // Plays step `noteIndex` of a part at a frame offset: slot 0 plays its
    // four note slots (all hits of a roll), 1-4 that slot only (first hit).
    // `lengthCorrection` (steps) shortens the note by the groove difference
    // to the step where it ends. Also the front panel's preview.
    TONVARO_RT void triggerStep(one_part_param& part, int32_t noteIndex, int32_t frameOffset, int32_t slot,
                                float lengthCorrection);

    // Plays a key on a part (velocity byte 0 ends it instead); the voice index or -1.
    TONVARO_RT int32_t internalNoteON(int32_t key, int32_t velocity, int32_t offset, int32_t part);
    TONVARO_RT void internalNoteOFF(int32_t key, int32_t velocity, int32_t offset, int32_t part);
    // Steals as needed, reserves and starts a voice; its index or -1.
    TONVARO_RT int32_t playVoiceWithNote(int32_t key, int32_t velocity, int32_t offset, int32_t part);
    // Ends the part's voices at frame 0 and forgets its held notes.
    TONVARO_RT void allNotesOff(int32_t part);
    // Scheduled ends, never before a voice's start: quick fades for the
    // part or one key, releases for one key or the whole part.
    TONVARO_RT void allVoicesOff(int32_t part, int32_t offset);
    TONVARO_RT void stopVoiceWithNoteFast(int32_t key, int32_t offset, int32_t part);
    TONVARO_RT void stopVoiceWithNote(int32_t key, int32_t offset, int32_t part);
    TONVARO_RT void allVoicesOffWithRelease(int32_t offset, int32_t part);
    // The renderer's request to end a voice whose envelope has run out.
    TONVARO_RT void putVoiceInRelease(one_voice& voice);
    // Fade the oldest voices beyond 4 per part and beyond kPOLYPHONY overall.
    TONVARO_RT void limitPartPolyphony(int32_t part);
    TONVARO_RT void limitPolyphony();
    // Before a bank swap: voices of parts that sound alike in both banks
    // keep sounding on the other bank's record; the others are cut.
    TONVARO_RT void smartAllSoundsOff();
    // Forgets the part's held notes and drops its voices not yet rendered.
    TONVARO_RT void allRecentSoundsOff(int32_t part);
    // Live recording into the sounding bank's steps (playMode 5, no song mode).
    TONVARO_RT void startRecordingNote(int32_t key, int32_t velocity, int32_t offset, int32_t part, int32_t source);
    TONVARO_RT void endRecordingNote(int32_t key, int32_t offset, int32_t part);
    // Status for the user interface (read without locks from the main thread).
    TONVARO_RT int32_t voicesBusy() const;
    // Which parts, notes and slices sound for the pads, and where each part
    // plays: read from what the render thread published at the end of its
    // last span, never from the voice and part records it is writing.
    bool isPartSounds(int32_t part) const;
    bool isNoteSounds(int32_t key, int32_t part) const;
    bool isSliceSounds(int32_t slice, int32_t part) const;  // slice 1-16; 0 is never sounding
    double playingStep(int32_t part) const;                 // the part's cursor: step within its bar
    int32_t playingBar(int32_t part) const;                 // the part's cursor_page
    // Publishes what the questions above read.
    TONVARO_RT void publishPlayState();
    bool isSampleSounds(const one_cached_sample* sample) const;
    float getPartWavepos(int32_t part) const;              // -1 when none
    float getSamplePlayCursorForPart(int32_t part) const;  // 0..1, -1 when none

    // Notes from MIDI input (source 2), the pads and the controls: recording,
    // playing and, for the instrument's own notes, the host MIDI echo.
    TONVARO_RT void midiNoteON(int32_t note, int32_t velocity, int32_t offset, int32_t part, int32_t source);
    TONVARO_RT void midiNoteOFF(int32_t note, int32_t velocity, int32_t offset, int32_t part, int32_t source);
    // Queue a note for the host's MIDI output at currentSampleTime + offset;
    // nothing without a MIDI output block, dropped when outEvents is full.
    TONVARO_RT void sendMidiNoteOnAU(int32_t note, int32_t velocity, int32_t channel, int32_t cable, int32_t offset);
    TONVARO_RT void sendMidiNoteOffAU(int32_t note, int32_t velocity, int32_t channel, int32_t cable, int32_t offset);

    // --- MIDI controllers: map, learn, knob catch ---
    // A controller change (value 0..1) on a MIDI channel, through the map or
    // the armed learn target; controllers above 127 are ignored.
    TONVARO_RT void midiControlChange(int32_t cc, float value, int32_t channel);
    // The default map; the map restored from the unit's settings (each table
    // only when it is stored whole); the map written into them. Main thread.
    void initMidiMapping();
    virtual void loadMidiMapping();
    virtual void saveMidiMapping();
    // Sends the controller learned for a parameter with a value 0-127 on a
    // channel: the app's knobs transmit their values so. The plug-in sends
    // nothing.
    virtual void sendMidiControlChange(QBParam address, int32_t value, int32_t channel) {}
    // Arms learn for an address or command code; confirming maps the
    // controller moved meanwhile (if any) there and disarms. Main thread.
    void startMidiLearn(int32_t address);
    void confirmMidiLearn();

    // --- Automation gestures: a control held, moved and let go ---
    // Routed to the part's, the pattern's or (in song mode) the song's
    // automation. From the panel's controls and from MIDI controllers.
    TONVARO_RT void beginRecordingParameter(QBParam code, float value);
    // The value the recording keeps (as the automation clamps it).
    TONVARO_RT float registerParameterValue(QBParam code, float value);
    TONVARO_RT void bypassAutomationParameter(QBParam code, bool on);
    // Step editing of a part parameter's track; nothing in song mode.
    void writeParameterToStep(QBParam code, float value, int32_t step);
    // Ends every recording, closing "MFX On" with its current state.
    void stopRecordingAllParameters();

    // --- Block renderer, musical clock and transport (render thread) ---
    // One span of `frames` frames at `bufferOffset` of the output busses:
    // messages, clock, a pattern switch at the bar line (the span is split
    // around it), stretches, MIDI out. A given `hostTime` replaces
    // currentSampleTime; `fullOutput` false renders the parts only (stems).
    TONVARO_RT void renderBlock(uint32_t frames, uint32_t bufferOffset, bool fullOutput,
                                std::optional<int64_t> hostTime = std::nullopt);
    // One stretch: sequencer stages, voices, part mix, effects, busses,
    // meters and click. `time` becomes currentHostTime.
    TONVARO_RT void getSynthBlock(uint32_t bufferOffset, uint32_t frames, int64_t time, bool fullOutput);
    // Hands the queued MIDI output due before sampleTime + frames to the host.
    TONVARO_RT void sendAUEvents(int64_t sampleTime, uint32_t frames);
    // Beat positions at the start and end of the coming span; follows the
    // host's tempo and its transport's start and stop edges. The app, which
    // has no host, takes its timeline from its own sources.
    TONVARO_RT virtual void getNewTimelineCursor(double& begin, double& end, uint32_t frames);
    // Places the clock and the master counters at a beat (negative: pre-roll).
    TONVARO_RT void setTimeline(double beat);
    // Aligns every part's cursor to the master step and page counters.
    TONVARO_RT void syncCursors();
    TONVARO_RT void stopPlay();
    // Schedules a click (and counts the count-in down) at a frame offset.
    TONVARO_RT void loadMetronomeBeat(int32_t frameOffset);
    // Swaps in the prepared background bank; nothing unless it is ready.
    TONVARO_RT void switchPattern();
    TONVARO_RT void swapInLoadedPattern();
    // The sequencer runs: transport on and not paused.
    TONVARO_RT bool transportRunning() const { return (playMode & 3) == 1; }
    // Chains and songs, at a beat boundary while the transport runs (after
    // beatCounter has counted it): asks for the next pattern, song position,
    // restart or stop on the last beat of the pattern or song position.
    TONVARO_RT void advanceChainAndSong();
    // The sounding song position's last bar (1-based, counted on from its
    // starting bar through the pattern's bars).
    TONVARO_RT int64_t songPositionEndBar() const;
    // Message type 7: part i of the sounding bank moves to slot reorderArray[i]
    // (nothing unless the array is a permutation of the 16 parts).
    TONVARO_RT void reorderPartsProceed();

    // ------------------------------------------------------------------
    // Links and host hand-overs
    uint32_t maxFramesToRender = 512;
    std::shared_ptr<UndoMan> undoMan;
    SampleCache* sampleCache = nullptr;
    AudioUnitServices* audioUnit = nullptr;
    MidiOutputBlock _auMidiOutBlock;
    Relaxed<bool> interpolationEnabled{true};  // off while a switch renders: gains jump

    // MIDI learn: armed and confirmed on the main thread, updated by the
    // render thread's controller changes.
    Relaxed<int32_t> midiLearnParameter;
    Relaxed<int32_t> midiLearnCC;
    Relaxed<int32_t> midiLearnCCType;
    Relaxed<double> midiLearnMinTime;
    Relaxed<double> midiLearnLastTime;
    Relaxed<float> midiLearnSum64, midiLearnSum0, midiLearnSumN;

    // Message queue and refresh ring
    one_queue msg_queue;
    RefreshRing refreshUIParameter;

    // Transport and editing
    int32_t beatCounter = 0;
    Relaxed<int32_t> recordingAutomation;
    Relaxed<int32_t> playMode;
    Relaxed<int32_t> curPart;
    Relaxed<int32_t> curPage;
    int32_t patternRepeats = 0;
    Relaxed<int32_t> LoopStart;
    Relaxed<int32_t> LoopEnd;
    int32_t currentSong = 0, currentSongPattern = 0;
    one_recording_note recordPool[64] = {};
    int16_t padChordScales[36][6][16][4] = {};

    // Host context and state hand-over
    MusicalContextBlock _musicalContext;
    TransportStateBlock _auTransportState;
    Relaxed<bool> audioPlaying;
    Relaxed<bool> syncro;
    float kSuperD = 0.7f;
    plist::Dictionary presetCopy;
    plist::Dictionary au_sample_hashes;  // sample hashes of the host-saved pattern
    void* outBufferListPtr = nullptr;  // the host's output buffers; not owned

    // Voices
    one_voice tavVoice[kVoices] = {};
    // Published by publishPlayState: a bit per sounding part; per voice
    // record its part + 1 and note ((part + 1) << 24 | note) while it
    // sounds, else 0; each part's cursor and cursor_page.
    Relaxed<uint16_t> soundingParts{0};
    Relaxed<int32_t> soundingNotes[kVoices];
    Relaxed<double> publishedCursor[kParts];
    Relaxed<int32_t> publishedCursorPage[kParts];

    // Parts
    one_part_param _partParams[2][kParts] = {};
    Relaxed<int32_t> PS{0};  // sounding bank: the render thread swaps it, loaders read it
    Relaxed<int32_t> duduvaPatternNumber{-1};
    NoteStack noteStack[kParts];
    std::atomic<bool> duduvaPatternReady{false};  // published with release, read with acquire
    QBMFX* MFX = nullptr;
    QBATM* Automator = nullptr;
    QBATM* AutomatorSM[2] = {nullptr, nullptr};
    QBATM* AutomatorForSongSave = nullptr;
    QBARP* Arpeggiator = nullptr;
    pattern_parameters patternParams;
    global_settings globals;
    int32_t CustomSSkinB = 0, CustomSSkinS = 0, CustomSSkinH = 0, CustomSSkinTexture = 0, CustomSSkinPads = 0,
            CustomSSkinButtons = 0, CustomSSkinFont = 0, CustomSSkinScreenHue = 0, CustomSSkinScreenSat = 0,
            CustomSSkinPad = 0, CustomSSkinKnobs = 0, CustomSSkinGlow = 0, CustomSSkinBarStyle = 0;

    // Pattern identity and song position
    std::string patternName;
    Relaxed<int32_t> patternNumber{-1};
    Relaxed<int32_t> goToPattern;
    Relaxed<int32_t> patternChanged;
    bool patternIsEmpty = false;
    int32_t currentMidiBank = 0;
    int32_t barsPlayed = 0;
    // The bars of the song position playing: the render thread writes them at
    // a switch while a main-thread loader and the screen read them.
    Relaxed<int32_t> songPatternStartingBar{1}, songPatternEndingBar{1};
    int32_t songPatternStartingBar_duduva = 1, songPatternEndingBar_duduva = 1;
    float songMasterTempo = 0;
    int32_t currentSongPositions = 0;  // positions in the sounding song (song advance)
    int32_t currentRealPattern = -1;   // the pattern patternNumber names (realPatternNumber)
    Relaxed<int32_t> muteCommand;
    int32_t currentPartPreset = 0;
    std::string currentPartPresetName;
    uint64_t serialNumber = 0;

    // Render buffers (render thread only)
    float partOverMix[kParts][kMaxOversampledFrames] = {};
    uint32_t partOverMixUsed[kParts] = {};  // samples at each row's start written since it was cleared
    float partSignal[kParts][kMaxFramesPerSpan] = {};  // each part at the output rate, its insert effect applied
    float decimationDiscard[kMaxFramesPerSpan] = {};
    Stereo32 tempStereoMix[kMaxFramesPerSpan] = {};
    float mixLevelled[kMaxFramesPerSpan] = {};  // the part mix's scratch: a part's signal at its level
    float mixPan[kMaxFramesPerSpan] = {};       // and its pan, frame by frame
    float voicemix[kMaxOversampledFrames] = {};
    // Unfiltered sample voices waiting for the DC blockers, in voice order.
    one_deferred_voice deferredVoices[kDeferredVoices];
    int deferredVoiceCount = 0;
    // Set around the current voice's sources: the sample player may leave the
    // short-loop DC blocker to the renderer, over samples [dcFrom, dcEnd).
    bool sampleDcDeferrable = false, sampleDcDeferred = false;
    uint32_t sampleDcFrom = 0, sampleDcEnd = 0;
    float osc1buf[kMaxOversampledFrames] = {};
    float osc2buf[kMaxOversampledFrames] = {};
    float syncbuf[kMaxOversampledFrames] = {};
    float sendMix[kMaxFramesPerSpan] = {};
    Stereo32 sendFxOutput[kMaxFramesPerSpan] = {};
    Stereo32 MFXMix[kMaxFramesPerSpan] = {};
    Stereo32 noMFXMix[kMaxFramesPerSpan] = {};

    // Envelope-point buffers and grid values
    float pitchEnv[2][kEnvelopePoints] = {};
    float adsrEnv[kEnvelopePoints] = {};
    float ampEnv[kEnvelopePoints] = {};
    float filterEnv[kEnvelopePoints] = {};
    bool xfmEnvRendered[kParts] = {};
    float xfmEnv[kParts][kEnvelopePoints] = {};
    float xfmEnvHiRes[kParts][kMaxOversampledFrames] = {};
    bool pwmEnvRendered[kParts] = {};
    float pwmEnv[kParts][kEnvelopePoints] = {};
    int32_t pwmEnvHiRes[kParts][kMaxOversampledFrames] = {};
    bool wtposEnvRendered[kParts] = {};
    float wtposEnvHiRes[kParts][kMaxOversampledFrames] = {};
    float panEnv[kEnvelopePoints] = {};
    uint16_t noteOnEnv[kEnvelopePoints] = {};
    float kEnvelopeUndersample = 32;
    int32_t EU_buffersize = 0;
    float kEU = 8;
    float k1_EU = 0.125f;
    uint32_t iEU = 8;
    Relaxed<float> EU_STEP;  // seconds per grid point; loaders read it to time background modulators
    float EU_NORM = 0;
    mutable EnvelopeIntervals<kEnvelopePoints> envelopeIntervals;  // a cache of the grid's interval ends
    float kMaxChange = 1.0f / 20480.0f;
    float iMaxChange = 1;

    // Clock scalars
    double kTIME = 0;
    double kCursorIncrementSteps = 0, kCursorIncrementBeats = 0;
    // Frames by which the clock starts the span behind the host's position
    // (the pre-roll of a start or relocation, a small gap absorbed): steps and
    // clicks that fall in them sound at the span's first frame, the rest at
    // their frame counted from the host's position.
    double spanLeadFrames = 0;
    // Frames from the start of the host's render call to the stretch being
    // rendered: the host's transport and musical context describe the call's
    // first frame.
    uint32_t framesIntoRenderCall = 0;
    int32_t auHostIsMoving = 0;

    // Render context
    one_voice* currentVoice = nullptr;
    one_osc_state* currentOsc = nullptr;
    one_osc_state* currentOsc1 = nullptr;
    one_osc_state* currentOsc2 = nullptr;
    one_osc_state tempOsc;
    one_part_param* currentPart = nullptr;
    one_osc_setup* currentOscSetup = nullptr;
    one_osc_setup* currentOscSetup1 = nullptr;
    one_osc_setup* currentOscSetup2 = nullptr;
    int32_t currentOscIdx = 0;

    // Per-part and engine-wide effect state
    one_filter_state aliasPartFilter[kParts] = {};
    Relaxed<uint32_t> solo;
    int32_t eventCount = 0;
    float temp_superMix_center = 0, temp_superMix_side = 0;
    float chorusBuffer[1024] = {};
    Stereo32 flangerBuffer[1024] = {};
    uint16_t chorusPointer = 0;
    float chorusPos = 0;
    one_filter_state flangerFilterL, flangerFilterR;
    float flangerFilter_Fc = 0, flangerFilter_D = 0, flangerFilter_F = 0;

    // Output
    bool multiout = false;
    Stereo32 outputBus[kOutputBusses][kMaxFramesPerSpan] = {};
    bool fadeout = false;
    Relaxed<uint8_t> SBusAssign[kParts];
    bool outputBusReady[kOutputBusses] = {};
    float outBuffer[4096] = {};
    uint32_t outWrite = 0;

    // Meters (written by the render thread, polled by the frame loop)
    Stereo32 masterPeak[2] = {};
    Relaxed<float> partPeaks[2][kParts];
    Relaxed<int32_t> partPeakValid;
    double partRmsSums[kParts] = {};
    double partRmsValues[kParts][kRmsHistory] = {};
    int32_t partRmsCursor = 0;
    int32_t partRmsSilentRun[kParts] = {};  // trailing silent frames in each ring, up to kRmsHistory
    double masterRmsSum[2] = {};
    double masterRmsValues[2][kRmsHistory] = {};
    int32_t masterRmsCursor = 0;
    int32_t masterRmsSilentRun = 0;  // trailing silent frames in the master rings, up to kRmsHistory

    // Tempo following
    double tempoLastChanged = 0;
    double tempoFluctuations[2] = {};
    int32_t tempoFluctIdx = 0;

    // Output DC blocker
    float dcX1 = 0, dcY1 = 0;

    // Voice limits and sample-rate constants
    int32_t kPOLYPHONY = 32, kMAXPOLYPHONY = 32;
    float kSAMPLERATE_COEFF = 0, k1_SAMPLERATE_COEFF = 0, kSAMPLERATE = 0, k1_SAMPLERATE = 0, kWSIZE_65536_65536 = 0,
          kOVERSAMPLExSAMPLERATE = 0, k1_SAMPLERATE_OVERSAMPLE = 0, k5_SAMPLERATE_OVERSAMPLE = 0, kFRQ = 0, DC_R = 0,
          kMIDILATENCY = 0;

    // MIDI
    one_midi_note midiNotes[16][128] = {};
    Relaxed<uint16_t> midimap[128];       // controller -> address or command code (main thread writes)
    Relaxed<uint16_t> midimaptypes[128];  // controller -> kind 0 absolute, 1 around 64, 2 around 0 and 127
    int32_t eventCountMax = 0;
    one_midicc_bond midiBond[256] = {};
    Relaxed<int32_t> midiBonds;

    // Engine-wide objects
    TAVLimiter* limiter = nullptr;
    QBSFX* sendFX = nullptr;

    // Parameter values and part order
    Relaxed<float> GlobalParameterValues[kGlobalParamSlots];
    int32_t reorderArray[kParts] = {};

    // Tempo and flags
    Relaxed<double> currentTempo{1.0};
    bool positiveBeat = false;
    bool denyTempoChange = false;
    bool triggerMidiMode = false;

    // Stem export
    float* stemsData[kParts] = {};  // owned by the exporter
    int32_t stemsChannels[kParts] = {};
    int32_t stemsPointer = 0;

    // Host time
    int64_t currentSampleTime = 0;
    uint64_t currentHostTime = 0;
    double secondsToHostTime = 1.0;

    // MIDI output queue
    one_outEventArray outEvents[256] = {};
    int32_t outEventsHeapSize = 0;

    // Beat phase and counters
    double super_beatPhaseBegin = 0, super_beatPhaseEnd = 0, super_previous_beatEnd = 0;
    double beatPhaseBegin = 0, beatPhaseEnd = 0, previous_beatPhaseEnd = 0;
    double timelineBeatCursor = 0, timelineBeatCursorLocal = 0;
    Relaxed<bool> beatWas;
    Relaxed<bool> kickWas;
    Relaxed<float> kickAmplitude;
    uint64_t master_page_counter = 0;
    double master_step_counter = 0;
    Relaxed<double> timeOfLastRender;

    // Render-thread random source (step probabilities, random velocity,
    // oscillator phases, sample and hold).
    Random random;

    // Requests posted to the front panel on the main thread.
    BoundedQueue<PanelRequest, 256> panelRequests;
    // A pattern load asked for while the render thread swaps in the previous
    // one: the background bank is the render thread's until the swap ends, so
    // the load waits for a later drain. Only the newest such load is kept.
    static constexpr int32_t kNoDeferredPatternLoad = INT32_MIN;
    Relaxed<int32_t> deferredPatternLoad{kNoDeferredPatternLoad};
    // Set by the render thread while it swaps in a loaded pattern.
    std::atomic<bool> duduvaSwapping{false};
    // Whether the front panel's SHIFT is held: the panel writes it, the
    // "Fill" step conditions read it on the render thread, which never calls
    // the panel itself. False while no panel is shown.
    Relaxed<bool> panelShiftHeld{false};

    // --- Pattern store: the engine's own presets; pattern files and change notices ---
    TAVPreset au_preset;      // the plug-in's own pattern slot (code -1000)
    TAVPreset duduva_preset;  // the pattern being loaded into the background bank
    // Lowers this build's pattern flag, then fills the user bank of
    // QBPatterns from the pattern files, and reads again what was saved
    // meanwhile; once per process, after the factory banks.
    static void loadUserPatterns();
    // Reloads the user part presets and user patterns that another program
    // flagged for this build and lowers only this build's flags. The flagged
    // pattern list, or none when nothing was flagged.
    static std::optional<plist::Array> reloadModifiedUserPatterns();
    // Sorts a part-preset list by name: 256-259 the factory letters "A"-"D",
    // 0-255 the user's presets.
    static void sortPresetsBank(int list);
    // The "XNAM" of a stored pattern, or "Init" when it has none.
    static std::string getPresetName(int code);

    // --- Pattern loading and saving, part and bar clipboard, part presets, host state ---
    // Loads a pattern code into the background bank without touching the
    // sounding one (main thread; the render thread when no panel is shown).
    // Sets goToPattern and, last, duduvaPatternReady (release); the render
    // thread switches the bank in at the next bar line.
    void loadDuduvaPattern(int32_t code);
    // Mutes the background bank's parts by bit (1 = muted).
    void loadDuduvaMutes(uint16_t mask);
    // Neighbouring pattern codes (pattern browser, song advance) and the
    // pattern a song position names (-999 none; other codes unchanged), from
    // the store's bank sizes and the song list. Main thread.
    static int32_t nextPattern(int32_t code);
    static int32_t prevPattern(int32_t code);
    static int32_t realPatternNumber(int32_t code);
    // Song automation in the song list: an automation's tracks into the "A"
    // of the song position it belongs to, and a position's "A" into an
    // automation (which then belongs to it). Main thread.
    static void saveSongAutomation(const QBATM& automation);
    static void loadSongAutomation(int32_t song, int32_t position, QBATM& automation);
    // Main-thread follow-ups of a switch: saving the song automation handed
    // over in AutomatorForSongSave, and after a stop at the pattern end the
    // panel's transport stop and, in song mode, the song's first position.
    void saveHandedOverSongAutomation();
    // Song files belong to the app, which overrides these; the plug-in
    // builds keep no songs, so saving writes nothing (false) and reverting
    // changes nothing.
    virtual bool saveSong(const std::string& fileName) { return false; }
    virtual void revertSongs() {}
    void finishStopAtPatternEnd(int32_t song, FrontPanelServices* panel);
    // The loaded pattern's name, pattern parameters and pattern automation,
    // staged by the loader; the switch applies them once it has swapped the
    // banks (nothing when none are pending).
    LoadedPatternSettings duduvaPatternSettings;
    TONVARO_RT void applyLoadedPatternSettings();
    // Saves the sounding bank into a store slot: 0-255 (also the user file,
    // with the change notices), -1..-9 or -1000 (au_preset). False when the
    // code is refused or the user file could not be written; the slot, the
    // file and the sample references then stay as they were. The app, which
    // has no own slot, refuses -1000.
    virtual bool savePattern(int32_t code);
    bool saveCurrentPattern();
    // Names a stored pattern (its first 20 characters); false when a user
    // file could not be written.
    bool renamePattern(int32_t code, std::string_view name);
    // The part and bar clipboards of the sounding bank.
    static constexpr int32_t kPasteEntirePart = 0, kPasteSound = 1, kPasteAllNotes = 2, kPasteBarNotes = 3;
    plist::Dictionary copyPart(int32_t part) const;
    void pastePart(const plist::Dictionary& part, int32_t partIndex, int32_t mode);
    plist::Dictionary copyBar(int32_t bar) const;
    void pasteBar(const plist::Dictionary& bar, int32_t barIndex);
    // Applies a part preset's sound to the current part.
    void loadPartPreset(int32_t code);
    // Imports an audio file into a part as its sample; `folder` is the
    // source path kept with it. A failed import leaves the part as it was and
    // gives false with the reason in `error`.
    bool importSample(int32_t part, const std::string& path, const std::optional<std::string>& folder,
                      std::string* error = nullptr);
    // Empties a user slot (0-255) or the plug-in's own slot (-1000) to the
    // initial pattern; false when a user file could not be removed. The app
    // refuses -1000.
    virtual bool initPattern(int32_t code);
    // Records the samples au_preset names, which the sample pool keeps loaded.
    void retainAuPresetSamples();
    // The host's saved state "AuState": the current pattern, au_preset and
    // their samples; none in song mode. Restoring gives 1 when a state was
    // applied, 0 when it was refused.
    std::optional<plist::Dictionary> getFullCurrentPatternStateAU();
    int32_t putFullCurrentPatternStateAU(const plist::Dictionary& state);

    // Process-wide tables, filled once per process.
    static float wavetable[64 * 1024];
    static float wavesin[1024];
    static one_microtonal microtonals[120];
    static int32_t microtonalsMax;
    static float grooves_t[40][64];
    static float grooves_v[40][64];
    static int32_t MAXGROOVES;
    static std::vector<std::string> grooves_n;
    static plist::Value oscPresetList;   // factory part presets
    static plist::Value userPresetList;  // the user's part presets
    static bool sfbank;
    // The factory sound bank while `sfbank` is set (loaded once, before any
    // voice plays it; read without locks), and the sound browser's catalogue.
    static const SoundBank* soundBank;
    static plist::Value pcmSampleList;
    // Loads bundle resource `resourceName` ("Tonvaro.sfx") and rebuilds the
    // catalogue; a bank that cannot be read leaves no bank and an empty catalogue.
    static void loadSoundBank(const std::string& resourceName);
    static void freeSoundBank();
    // The sample header behind the part's factory-sample type, for drawing.
    const one_sf_sample* getPCMSampleForPart(int32_t part) const;

protected:
    TONVARO_RT void process(uint32_t frames, uint32_t bufferOffset, int64_t sampleTime) override;
    TONVARO_RT void handleParameterEvent(const ParameterEventData& parameter) override;
    TONVARO_RT void handleMIDIEvent(const MidiEventData& midi) override;

protected:
    // What the "Pattern BPM" parameter does beyond storing its value: nothing
    // in the plug-in (the host sets the tempo); the app applies it at once.
    TONVARO_RT virtual void applyTempoParameter(float tempo);
    // A note the instrument played (not one from MIDI input), for the MIDI
    // output: the plug-in queues it for the host at the whole frame; the app
    // sends it at the host time of the exact offset.
    TONVARO_RT virtual void playedNoteOut(bool noteOn, int32_t note, int32_t velocity, int32_t part,
                                          double frameOffset);
    // A controller change has just set a parameter (row) to the normalised
    // value; the app may echo it to its MIDI output. Nothing in the plug-in.
    TONVARO_RT virtual void controllerApplied(int32_t cc, int32_t channel, const one_parameter& row, float value) {}
    // The app's panel follows the controllers: a controller learned for a
    // parameter (not a command) on a channel, and a controller that moved
    // the parameter `target` through its learned `address`.
    TONVARO_RT virtual void learningFromChannel(int32_t channel) {}
    TONVARO_RT virtual void controllerMovedParameter(QBParam address, QBParam target) {}
    // Whether a tempo from outside (a peer session, a host, MIDI clock) leads,
    // so that a pattern switch keeps it instead of the pattern's tempo.
    TONVARO_RT virtual bool outsideTempoLeads() const { return false; }

private:
    TONVARO_RT void applyPartParameter(QBParam address, float value, int bankSelector);
    TONVARO_RT void applyPatternParameter(QBParam address, float value, int bankSelector);
    TONVARO_RT void applyBeatGrid(int ritmBase, int bankSelector);
    TONVARO_RT static void setEnvelopeStage(float& max, float& speed, float value);
    void createSubObjects();
    void destroySubObjects();
    TONVARO_RT void carryOut(const QMessage& message);
    TONVARO_RT void zeroAllRMS();
    TONVARO_RT void releaseCaughtBonds(QBParam address);
    // MIDI knob mode: whether the controller may set the address (stored
    // normalized value `stored`) to `value` now that it has caught up with
    // the stored value, binding the controller to the address first.
    TONVARO_RT bool midiKnobTakesOver(int32_t cc, int32_t channel, QBParam address, float stored, float value);
    // Controller-change stages: learn bookkeeping (and relative-kind
    // detection) for the armed target; the mixer's mute alias; automation
    // recording of a parameter the controller moved.
    TONVARO_RT void learnController(int32_t cc, float value, int32_t mappedKind);
    // Forgets what learning gathered about the controller's kind.
    TONVARO_RT void resetMidiLearnDetection();
    TONVARO_RT void applyMuteAlias(int32_t part, float value);
    TONVARO_RT void recordControllerMove(QBParam address, float value);

    // Voice start: sets up reserved record `index` for a key on a part and
    // sets it sounding; -1 (record freed) when the part's source has no data.
    TONVARO_RT int32_t startVoice(int32_t index, int32_t key, int32_t velocity, int32_t offset, int32_t part);

    // Block renderer stages shared between its source files.
    TONVARO_RT void updateStepTime();                   // kTIME from tempo and beat grid
    TONVARO_RT void advanceSpanClock(uint32_t frames);  // clock bookkeeping before a span renders
    TONVARO_RT bool patternSwitchDue() const;           // the boundary rule, once per span
    TONVARO_RT void renderAroundPatternSwitch(uint32_t bufferOffset, uint32_t frames, double spanEnd,
                                              bool fullOutput);
    TONVARO_RT void runSequencer();                     // bar loop, mutes, jumps, steps, cursors
    TONVARO_RT void recordAutomation();                 // recording tracks write the step starting now
    TONVARO_RT void playAutomation();                   // automated parameters set at the cursors
    TONVARO_RT void mixParts(uint32_t bufferOffset, uint32_t frames);
    TONVARO_RT void finishMainOutput(uint32_t bufferOffset, uint32_t frames);

    // --- Voice rendering (render thread) ---
    // Voices synthesise at twice the output rate. Their control signals live
    // on the envelope grid (points 0..iEU) and are interpolated per sample;
    // the sources, mixes and filter below work on the render context
    // (currentVoice, currentPart, currentOsc...) over the oversampled samples
    // sampleStartOffset .. count - 1 of the current voice.
public:
    // Renders one sounding voice for a stretch of `frames` output frames into
    // its part's partOverMix row; ends the voice once its gate has closed.
    // With `batching`, an unfiltered sample voice may be held back until
    // flushDeferredVoices(); every part still sums its voices in voice order.
    TONVARO_RT void renderVoice(one_voice& voice, uint32_t frames, bool batching = false);
    // Runs the held-back voices' DC blockers side by side and mixes them.
    TONVARO_RT void flushDeferredVoices();
    // The current oscillator by its set-up's kind (kind 0 and unknown kinds: silence).
    TONVARO_RT void renderOscillator(float* buffer, uint32_t count);
    // Kinds 1, 2 and 4 read at the part's per-sample phase offset (pwmEnvHiRes).
    TONVARO_RT void renderOscillatorWithPhaseOffset(float* buffer, uint32_t count);
    // The part's pulse-width points and phase offsets, once per block.
    TONVARO_RT void renderPwmEnvelope(int part, uint32_t count);
    // Hard sync: oscillator 1's wraps into syncbuf (its state left as it
    // was), then the current oscillator restarted at each of them.
    TONVARO_RT void renderSyncPass(uint32_t count);
    TONVARO_RT void renderSyncedOscillator(float* buffer, uint32_t count);
    // Cross-modulation: the part's depth, once per block, then the current
    // oscillator read at a phase moved by oscillator 2's signal in osc2buf.
    TONVARO_RT void renderXfmEnvelope(int part, uint32_t count);
    TONVARO_RT void renderXfmOscillator(float* buffer, uint32_t count);
    // The current voice's sample (pcm state): loops, regions, reverse, the
    // region knobs' cross-fade, the sample-rate reducer and the short-loop
    // DC blocker.
    TONVARO_RT void renderSamplePlayer(float* buffer, uint32_t count);
    // The part's wavetable position per sample (wtposEnvHiRes), once per block.
    TONVARO_RT void renderWavetablePositionEnvelope(int part, uint32_t count);
    // The current voice's wavetable (pcm data and waves) on oscillator 1.
    TONVARO_RT void renderWavetableOscillator(float* buffer, uint32_t count);
    // osc1buf and osc2buf into voicemix by the oscillator gains: summed,
    // ring-modulated, or driven into a soft clipper.
    TONVARO_RT void mixOscillators(uint32_t count);
    TONVARO_RT void mixRing(uint32_t count);
    TONVARO_RT void mixGain(uint32_t count);
    // The part's filter on the current voice, in place.
    TONVARO_RT void applyVoiceFilter(float* buffer, uint32_t count);
    // A two-oscillator sum whose oscillator 1 is a super-saw, through the
    // part's filter, into voicemix in one pass.
    TONVARO_RT void renderFilteredSuperSaw(uint32_t count);
    // A grid buffer at oversampled sample s, interpolated between its points.
    TONVARO_RT float envelopeAt(const float* points, uint32_t s) const {
        const float x = EU_NORM * float(s);
        auto k = uint32_t(x);
        if (k >= iEU) k = iEU > 0 ? iEU - 1 : 0;
        return points[k] + (points[k + 1] - points[k]) * (x - float(k));
    }
    // sample(s, value) for s = from .. count - 1, value being envelopeAt(points,
    // s); one grid interval at a time, so that the inner loop stays simple.
    template <typename Sample>
    TONVARO_RT void forEachEnvelopeSample(const float* points, uint32_t from, uint32_t count, Sample&& sample) const {
        const uint32_t last = iEU > 0 ? iEU - 1 : 0;
        const bool grid = EU_NORM > 0;
        const uint32_t* ends = grid ? envelopeIntervals.endsFor(EU_NORM, last) : nullptr;
        for (uint32_t s = from; s < count;) {
            auto k = uint32_t(EU_NORM * float(s));
            uint32_t end = count;
            if (k >= last || !grid) {
                k = last;
            } else {
                end = ends[k] < count ? ends[k] : count;
            }
            const float base = points[k], rise = points[k + 1] - points[k], start = float(k);
            // Spans stay far below 2^31 samples: the signed conversion gives
            // the same float as the unsigned one and vectorises.
            for (; s < end; ++s) sample(s, base + rise * (EU_NORM * float(int32_t(s)) - start));
        }
    }

    // Makes oscillator 0 or 1 of the current voice the current oscillator.
    TONVARO_RT void selectOscillator(int index);

private:
    // The renderer's control steps, on the current voice.
    TONVARO_RT void renderPitch();
    TONVARO_RT void renderPcmPitch();
    TONVARO_RT void renderPorta();
    TONVARO_RT void renderEnv();
    TONVARO_RT void renderFilterEnvelope();
    TONVARO_RT void renderAmp();
    // The voice's signal through its amplitude points into its part's row.
    TONVARO_RT void mixVoice(one_voice& voice, float* buffer, const float* ampPoints, uint32_t count);
    TONVARO_RT void deferVoice(one_voice& voice, uint32_t count);
    // The glide rule for this stretch: the step per point (over `points`
    // points) that moves `current` toward `target` at `rate`.
    TONVARO_RT float glideStep(float& current, float target, float rate, float points) const;
    // A part's edit value gliding from `current` toward `target` (at `rate`,
    // faster after a stepped automation change) on grid points 0..iEU, with
    // the modulator's oscillator-edit curve added.
    TONVARO_RT void renderEditPoints(float* points, float& current, float target, float rate);
};

// Whether the process-wide MIDI clock input has been detected.
extern std::atomic<bool> midiClockDetected;

// Set while a song automation handed over at a switch waits to be saved
// (process-wide): no switch copies another one meanwhile.
extern std::atomic<bool> songAutomationSaving;

// Copies an automation's header and tracks; the target keeps its engine.
TONVARO_RT void copyAutomator(QBATM& target, const QBATM& source);

// The process-wide export mode, set by the offline renderer: 0 normal, 2 stem
// export (each part mixed alone and copied to its stem buffer).
extern Relaxed<int32_t> exportingAudio;

}  // namespace tonvaro
