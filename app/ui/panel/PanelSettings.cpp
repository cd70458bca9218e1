/*
 * Carries the app's settings between the shared options dictionary and the engine's global
 * settings. On loading, tables pair each key with its field, parameter and default, and small
 * helpers read the stored value, bring it into range and apply it by the route the table names.
 * Devices come first, then the plain and MIDI settings, then skin, mixer order and Launchpad;
 * part, pad mode, page and pattern go back to the caller as a PanelState. Two marks in the same
 * dictionary tell the next start whether this one succeeded. Writes change the dictionary in
 * memory, and synchronizeOptions puts them on file.
 */
#include "app/ui/panel/PanelSettings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/ui/panel/ExampleLoops.h"
#include "app/ui/panel/SettingsHost.h"
#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/TAVFile.h"
#include "engine/store/TAVPresetManager.h"
#include "panel/CustomSkinSettings.h"
#include "platform/files/Resources.h"
#include "platform/files/UserDefaults.h"

namespace tonvaro {

namespace {

using Options = plist::Dictionary;

// Direct goes through unsafeSetParameter, Queued through safeSetParameter, and Field writes the
// global setting without involving a parameter.
enum class Apply { Direct, Queued, Field };

// One integer setting: its key, its field of the global settings, its
// parameter (0 for none), its default when absent and how it is applied.
struct IntSetting {
    std::string_view key;
    int32_t global_settings::*field;
    QBParam address;
    int32_t absent;
    Apply apply;
};

// Has no apply mode: applyFloat sets the parameter directly if the engine's table has a row for
// it, and writes the field otherwise.
struct FloatSetting {
    std::string_view key;
    float global_settings::*field;
    QBParam address;
    float absent;
};

using G = global_settings;

// Applied after the devices' settings, in this order.
constexpr IntSetting kPlainSettings[] = {
    {"Metronome", &G::SMetronome, kMetronome, 2, Apply::Direct},
    {"Meters", &G::SMeters, kMetersMode, 0, Apply::Direct},
    {"BarSelector", &G::SBarSelector, kBarSelectorModel, 1, Apply::Direct},
    {"TapOrLoop", &G::STapOrLoop, kTapOrLoop, 1, Apply::Direct},
    {"MuteSyncMode", &G::SMuteSyncMode, kMuteSyncMode, 0, Apply::Direct},
    {"UserBankSplit", &G::SUserBankSplit, kUserBankSplit, 2, Apply::Direct},
    {"Animation", &G::SAnimation, kAnimation, 2, Apply::Direct},
    {"Quantize", &G::SQuantize, kQuantizeRecord, 1, Apply::Direct},
    {"BackgroundMode", &G::SBackgroundMode, kBackgroundMode, 0, Apply::Direct},
    {"BackgroundTimer", &G::SBackgroundTimer, kBackgroundTimer, 1, Apply::Direct},
    {"ScaleOctaves", &G::SScaleOctaves, kScaleOctaveRange, 2, Apply::Direct},
    {"FollowCursor", &G::SFollowCursor, kFollowCursor, 0, Apply::Direct},
    {"Limiter", &G::SLimiter, kMasterLimiter, 1, Apply::Queued},
    {"Octave", &G::SOctave, 0, 0, Apply::Field},
    {"PatLock", &G::SPatLock, kPatternLock, 0, Apply::Direct},
    {"TempoLock", &G::STempoLock, kTempoLock, 0, Apply::Direct},
};

constexpr FloatSetting kMetroVolume{"MetroVolume", &G::SMetroVolume, kMetronomeVolume, 1.0f};

// Applied in this order after the metronome volume. A new entry also needs its own line in
// saveSettings, which names these keys one by one; without it a changed value is not written back.
constexpr IntSetting kMidiSettings[] = {
    {"PadLabels1", &G::SPadLabels, kShowPadLabels, 1, Apply::Direct},
    {"VeloCurve", &G::SVeloCurve, kVelocityCurve, 0, Apply::Direct},
    {"ChainMode", &G::SChainMode, kChainMode, 0, Apply::Direct},
    {"MidiMode", &G::SMidiMode, kMidiInMode, 1, Apply::Direct},
    {"MidiKnobMode", &G::SMidiKnobMode, kMidiKnobMode, 0, Apply::Direct},
    {"MidiCCSend", &G::SMidiCCSend, kSendMidiCC, 0, Apply::Direct},
    {"MidiInChannel", &G::SMidiInChannel, kMidiInChannel, 0, Apply::Direct},
    {"MidiThru", &G::SMidiThru, kMidiThru, 0, Apply::Direct},
    {"LearnMutes", &G::SLearnMutes, kLearnMutes, 1, Apply::Direct},
    {"LearnButtons", &G::SLearnButtons, kLearnButtons, 0, Apply::Direct},
    {"RelativeMidi", &G::SRelativeMidi, kRelativeMidi, 1, Apply::Direct},
    {"ExportFormat", &G::SExportFormat, kAudioFormat, 0, Apply::Queued},
    {"IAAHostSync", &G::SIAAHostSync, kIaaHostSync, 1, Apply::Direct},
    {"MidiClockSync", &G::SMidiClockSync, kMidiClock, 0, Apply::Direct},
};

// A float like the metronome volume, applied once the MIDI table is done.
constexpr FloatSetting kClockLatency{"MidiClockSyncInLatency", &G::SMidiClockInLatency, kMidiClockLatency, 0.0f};

// Not part of a table because its stored number is checked against the list of presets before it
// is applied.
constexpr IntSetting kSkinPresetSetting{"SkinPreset", &G::SSkinPreset, kSkinPreset, 0, Apply::Direct};
// Any stored number other than 0 counts as 1, so this one is normalised by hand in
// applyStoredSettings instead of going through applyInt.
constexpr IntSetting kMixerOrder{"MixerOrder", &G::SMixerOrder, kChannelsOrder, 1, Apply::Direct};

// Applied when stored; absent they take the parameter table's default (the
// Launchpad on, its screen saver and hints shown).
constexpr IntSetting kLaunchpadSettings[] = {
    {"SLPEnabled", &G::SLPEnabled, kLaunchpadEnabled, 0, Apply::Direct},
    {"SLPScreenSaver", &G::SLPScreenSaver, kLaunchpadScreenSaver, 0, Apply::Direct},
    {"SLPArpX", &G::SLPArpX, kLaunchpadArpX, 0, Apply::Direct},
    {"SLPArpY", &G::SLPArpY, kLaunchpadArpY, 0, Apply::Direct},
    {"SLPHints", &G::SLPHints, kLaunchpadHints, 0, Apply::Direct},
};

// The defaults differ: with nothing stored the virtual input is on and its port is opened, while
// the virtual output stays off.
constexpr IntSetting kVirtualMidiInSetting{"VirtualMidi", &G::SVirtualMidiIn, kVirtualMidiIn, 1, Apply::Queued};
constexpr IntSetting kVirtualMidiOutSetting{"VirtualMidiOut", &G::SVirtualMidiOut, kVirtualMidiOut, 0, Apply::Queued};
// The 44100 here is not what a missing key yields: storedSampleRate asks the host for its current
// rate first.
constexpr IntSetting kSampleRate{"SampleRate", &G::SSampleRate, kSampleRateSetting, 44100, Apply::Queued};
constexpr IntSetting kBufferSize{"BufferSize", &G::SBufferSize, kBufferSizeSetting, 0, Apply::Queued};

// SessionStarted without StartSuccessful is the sign of a start that never finished.
// markSessionStarted sets the first and erases the second, markSuccessfulStart adds the second,
// and endSession removes the first, so an orderly end before success is not taken for a crash.
constexpr std::string_view kSessionStarted = "SessionStarted", kStartSuccessful = "StartSuccessful";
constexpr std::string_view kCurrentPattern = "CurrentPattern";
constexpr std::string_view kNoDevice = "No Device";
// Pad modes run from 0 to kSlicePadMode, which therefore also serves as the upper bound when a
// stored mode is checked.
constexpr int kParts = 16, kLastSkinPreset = 29, kSlicePadMode = 8, kTriggerPadMode = 1;

// A reference to the one shared dictionary, so writes through it are seen by every later read.
Options& options() { return TAVFile::globalOptions(); }

// The pointer leads into the dictionary itself and is null for a missing key. Use it before
// anything erases or replaces the entry.
const plist::Value* stored(std::string_view key) {
    auto it = options().find(std::string(key));
    return it == options().end() ? nullptr : &it->second;
}

// A stored number as an integer (a real truncated, a boolean 0 or 1); none
// for a missing, non-numeric or non-finite entry, or one beyond 32 bits.
std::optional<int32_t> storedInt(std::string_view key) {
    const plist::Value* value = stored(key);
    if (!value) return std::nullopt;
    // Booleans are tried before numbers, so a setting stored as true reads as 1.
    if (auto flag = value->boolean()) return int32_t(*flag);
    auto number = value->number();
    // The range is checked while the value is still a double, because converting one that does not
    // fit into 32 bits is undefined. A stored 2.9 gives 2 and -2.9 gives -2, while 3000000000
    // counts as absent and the caller's default applies.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > 2147483647.0) return std::nullopt;
    return int32_t(std::trunc(*number));
}

// Infinities and NaN count as absent. NaN in particular would pass through the clamp in withinRow,
// as its comparisons are all false.
std::optional<float> storedFloat(std::string_view key) {
    const plist::Value* value = stored(key);
    auto number = value ? value->number() : std::nullopt;
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return float(*number);
}

// A value brought into its parameter's range: stored settings are outside
// input, and the panel indexes its tables with some of them.
float withinRow(QBParam address, float value) {
    // A parameter without a row has no known range, so its value comes back unchanged.
    const one_parameter* row = globalParameterByNumber(int32_t(address));
    return row ? std::clamp(value, row->min, row->max) : value;
}

// Settings the engine's parameter table has no row for live in their field
// alone.
void applyValue(QBDSP& e, const IntSetting& s, float value) {
    // Field settings are let past this test and reach their own case below; Octave, for one, has
    // address 0 and no parameter to look up.
    if (s.apply != Apply::Field && !globalParameterByNumber(int32_t(s.address))) {
        e.globals.*s.field = int32_t(value);
        return;
    }
    switch (s.apply) {
        case Apply::Direct: e.unsafeSetParameter(s.address, withinRow(s.address, value), 0); break;
        case Apply::Queued: e.safeSetParameter(s.address, withinRow(s.address, value)); break;
        case Apply::Field: e.globals.*s.field = int32_t(value); break;
    }
}

// The default stands in only when storedInt finds nothing usable. A stored 0 is a value of its
// own: Metronome stored as 0 stays 0 and does not become 2.
void applyInt(QBDSP& e, const IntSetting& s) { applyValue(e, s, float(storedInt(s.key).value_or(s.absent))); }

void applyFloat(QBDSP& e, const FloatSetting& s) {
    const float value = storedFloat(s.key).value_or(s.absent);
    if (globalParameterByNumber(int32_t(s.address))) e.unsafeSetParameter(s.address, withinRow(s.address, value), 0);
    else e.globals.*s.field = value;
}

// A missing entry or one that is not a string gives "No Device", so the connect calls always get a
// name.
std::string storedName(std::string_view key) {
    const plist::Value* value = stored(key);
    const std::string* name = value ? value->string() : nullptr;
    return name ? *name : std::string(kNoDevice);
}

// The previous start never reached its mark: the pattern it had open may be
// what stopped it, so this start opens the first factory pattern.
void checkForCrash() {
    // Must run before markSessionStarted, which sets one of these marks and erases the other. Only
    // the remembered pattern is replaced; the other settings stay.
    if (stored(kSessionStarted) && !stored(kStartSuccessful))
        options()[std::string(kCurrentPattern)] = PanelSettings::kFirstFactoryPattern;
}

// The first start of an installation begins with an empty options file. The
// file is shared: the plug-ins' options in it go too, as they always have on
// the app's first start. The example loops join the documents and the pool.
void runFirstStart(QBDSP& engine) {
    // The first-start flag lives in the user defaults and not in the options, so it survives the
    // deletion of the options file below. It is set last, so a run cut short before that point is
    // repeated.
    auto& defaults = files::UserDefaults::standard();
    if (defaults.value("FirstStart3")) return;
    TAVFile::deleteGlobalOptions();
    if (engine.sampleCache) importExampleLoops(*engine.sampleCache);
    defaults.set("FirstStart3", 1);
    defaults.synchronize();
}

// The documents' "Wave" folder with the example wavetable; an older "Wave"
// folder is kept under the first free name "Wave1", "Wave2", ...
void installWaveFolder() {
    auto& defaults = files::UserDefaults::standard();
    if (defaults.value("FirstStartWave")) return;
    // If "Wave" and "Wave1" both exist, the old folder is moved to "Wave2", and a fresh "Wave" is
    // made for the example.
    const auto wave = TAVFile::pathToDocumentFile("Wave");
    if (TAVFile::fileExistsAtPath(wave)) {
        for (int n = 1;; ++n) {
            auto keep = TAVFile::pathToDocumentFile("Wave" + std::to_string(n));
            if (TAVFile::fileExistsAtPath(keep)) continue;
            TAVFile::moveFileWithOverwrite(wave, keep);
            break;
        }
    }
    TAVFile::checkFolderAtPath(wave);
    if (auto example = files::resourcePath("Waves/Wavetable Example", "wav"))
        TAVFile::copyFileWithOverwrite(*example, wave / "Wavetable Example.wav");
    defaults.set("FirstStartWave", 1);
    defaults.synchronize();
}

void markSessionStarted() {
    // Written to file at once: if the settings or the pattern then stop the app, the mark is
    // already there for the next start to find.
    options()[std::string(kSessionStarted)] = true;
    options().erase(std::string(kStartSuccessful));
    TAVFile::synchronizeOptions();
}

// Only the three rates the engine runs at; anything else becomes 44100.
int32_t storedSampleRate(const SettingsHost& host) {
    // With nothing stored the host's rate is the candidate: a host at 48000 keeps 48000, one at
    // 96000 ends at 44100.
    const int32_t rate = storedInt(kSampleRate.key).value_or(int32_t(host.currentSampleRate()));
    return rate == 32000 || rate == 44100 || rate == 48000 ? rate : 44100;
}

// Fills in the caller's device names while connecting them, so that the panel holds the same names
// the host was asked for.
void applyDeviceSettings(QBDSP& e, SettingsHost& host, MidiDeviceNames& midi) {
    midi.in = storedName("MidiDevice");
    host.connectMidiSource(midi.in);
    midi.out = storedName("MidiOutDevice");
    host.connectMidiDestination(midi.out);
    for (const IntSetting* s : {&kVirtualMidiInSetting, &kVirtualMidiOutSetting}) {
        // The port is opened only for a setting other than 0, but the engine gets the value either
        // way.
        if (storedInt(s->key).value_or(s->absent) != 0) {
            if (s == &kVirtualMidiInSetting) host.connectVirtualInputPort();
            else host.connectVirtualOutputPort();
        }
        applyInt(e, *s);
    }
    const int32_t rate = storedSampleRate(host);
    // The field is written straight away as well as through the queued parameter, and the host is
    // given the same checked rate.
    e.globals.SSampleRate = rate;
    applyValue(e, kSampleRate, float(rate));
    host.changeSampleRate(rate);
    applyInt(e, kBufferSize);
    if (e.globals.SBufferSize != 0) host.setBufferSize(e.globals.SBufferSize);
}

// A pattern the store can hold, or a song position (bit 0x800; the song
// itself is checked when it is opened); else the first factory pattern.
int32_t validPatternCode(std::optional<int32_t> code) {
    // A missing or negative code gives the first factory pattern. The sign is tested first because
    // a negative number could also have the song bit set.
    if (!code || *code < 0) return PanelSettings::kFirstFactoryPattern;
    if (*code & patterncodes::kSongPositionBit) return *code;
    return TAVPresetManager::isValidCode(*code) ? *code : PanelSettings::kFirstFactoryPattern;
}

PanelState readPanelState() {
    PanelState state;
    const int32_t part = storedInt("CurrentPart").value_or(0);
    // A part outside 0 to 15 falls back to the first instead of the nearest: 16 gives 0, not 15.
    state.currentPart = part >= 0 && part < kParts ? part : 0;
    const int32_t mode = storedInt("CurrentMode").value_or(kTriggerPadMode);
    // Slice mode is never restored; a stored 8 comes back as trigger mode, as does anything below
    // 0 or above 8.
    state.padMode = mode == kSlicePadMode || mode < 0 || mode > kSlicePadMode ? kTriggerPadMode : mode;
    // Left unset when nothing is stored, so the caller can tell that apart from page 0. A stored 5
    // is clamped to 1.
    if (auto page = storedInt("ScreenPage")) state.screenPage = std::clamp(*page, 0, 1);
    state.tpadmode = storedInt("TPadMode").value_or(1);
    state.currentPattern = validPatternCode(storedInt(kCurrentPattern));
    return state;
}

void writeInt(std::string_view key, int32_t value) { options()[std::string(key)] = value; }
// Stored as a double; storedFloat narrows it again on reading.
void writeFloat(std::string_view key, float value) { options()[std::string(key)] = double(value); }

// Runs over the same table that applyStoredSettings reads, so a skin entry added there is both
// saved and loaded. These fields belong to QBDSP itself and not to its globals.
void writeCustomSkinKeys(const QBDSP& e) {
    for (const CustomSkinSetting& s : kCustomSkinSettings) writeInt(s.key, e.*s.field);
}

}  // namespace

// The order matters: the crash check reads the marks of the previous run, the first start may
// delete the options, and only then is this session marked. Marking earlier would hide a failed
// start, or lose the new mark with the deleted file.
PanelState PanelSettings::loadSettings(QBDSP& e, SettingsHost& host, MidiDeviceNames& midi) {
    checkForCrash();
    runFirstStart(e);
    installWaveFolder();
    markSessionStarted();
    const PanelState state = applyStoredSettings(e, host, midi);
    TAVFile::synchronizeOptions();
    return state;
}

// The part of loading without first-start work or session marks. It reads the dictionary as it
// stands and does not write it to file.
PanelState PanelSettings::applyStoredSettings(QBDSP& e, SettingsHost& host, MidiDeviceNames& midi) {
    applyDeviceSettings(e, host, midi);
    for (const IntSetting& s : kPlainSettings) applyInt(e, s);
    applyFloat(e, kMetroVolume);
    for (const IntSetting& s : kMidiSettings) applyInt(e, s);
    applyFloat(e, kClockLatency);
    PanelState state = readPanelState();
    for (const CustomSkinSetting& s : kCustomSkinSettings) e.*s.field = storedInt(s.key).value_or(s.absent);
    const int32_t preset = storedInt(kSkinPresetSetting.key).value_or(0);
    // Outside 0 to 29 the preset becomes 0, so a stored 30 gives the first preset and not the
    // last.
    applyValue(e, kSkinPresetSetting, float(preset >= 0 && preset <= kLastSkinPreset ? preset : 0));
    e.globals.SMixerOrder = storedInt(kMixerOrder.key).value_or(kMixerOrder.absent) != 0 ? 1 : 0;
    applyValue(e, kMixerOrder, float(e.globals.SMixerOrder));
    for (const IntSetting& s : kLaunchpadSettings) {
        // The zeros in the Launchpad table are not used as defaults: a missing key takes the
        // engine's own default instead.
        if (auto value = storedInt(s.key)) applyValue(e, s, float(*value));
        else e.unsafeSetDefaultParameterValue(s.address);
    }
    return state;
}

// Does not write the current pattern or the MIDI device names, which have their own remember
// methods. It does write to file, and with that any earlier changes still held in memory.
void PanelSettings::saveSettings(const QBDSP& e, const PanelState& state) {
    const G& g = e.globals;
    writeInt("CurrentPart", state.currentPart);
    writeInt("CurrentMode", state.padMode);
    writeInt("Animation", g.SAnimation);
    writeInt("Limiter", g.SLimiter);
    writeInt("Octave", g.SOctave);
    // An unset page leaves the stored one as it was.
    if (state.screenPage) writeInt("ScreenPage", *state.screenPage);
    writeInt("BufferSize", g.SBufferSize);
    writeInt("Metronome", g.SMetronome);
    writeInt("SampleRate", g.SSampleRate);
    writeInt("Quantize", g.SQuantize);
    writeInt("PatLock", g.SPatLock);
    writeInt("TPadMode", state.tpadmode);
    writeInt("ScaleOctaves", g.SScaleOctaves);
    writeInt("BackgroundMode", g.SBackgroundMode);
    writeInt("BackgroundTimer", g.SBackgroundTimer);
    writeInt("ChainMode", g.SChainMode);
    writeInt("TempoLock", g.STempoLock);
    writeInt("PadLabels1", g.SPadLabels);
    writeInt("VeloCurve", g.SVeloCurve);
    writeInt("VirtualMidi", g.SVirtualMidiIn);
    writeInt("VirtualMidiOut", g.SVirtualMidiOut);
    writeInt("MidiMode", g.SMidiMode);
    writeInt("MidiKnobMode", g.SMidiKnobMode);
    writeInt("MidiInChannel", g.SMidiInChannel);
    writeInt("MidiCCSend", g.SMidiCCSend);
    writeInt("Meters", g.SMeters);
    writeFloat("MetroVolume", g.SMetroVolume);
    writeInt("ExportFormat", g.SExportFormat);
    writeInt("IAAHostSync", g.SIAAHostSync);
    writeInt("MidiClockSync", g.SMidiClockSync);
    writeInt("FollowCursor", g.SFollowCursor);
    writeFloat("MidiClockSyncInLatency", g.SMidiClockInLatency);
    writeInt("MixerOrder", g.SMixerOrder);
    writeInt("UserBankSplit", g.SUserBankSplit);
    writeInt("BarSelector", g.SBarSelector);
    writeInt("MuteSyncMode", g.SMuteSyncMode);
    writeInt("TapOrLoop", g.STapOrLoop);
    writeInt("MidiThru", g.SMidiThru);
    writeInt("RelativeMidi", g.SRelativeMidi);
    writeInt("LearnMutes", g.SLearnMutes);
    writeInt("LearnButtons", g.SLearnButtons);
    writeInt("SkinPreset", g.SSkinPreset);
    writeCustomSkinKeys(e);
    for (const IntSetting& s : kLaunchpadSettings) writeInt(s.key, g.*s.field);
    TAVFile::synchronizeOptions();
    files::UserDefaults::standard().synchronize();
}

// Saves the skin fields alone and puts them on file at once, leaving the other settings' entries
// untouched.
void PanelSettings::saveCustomSkin(const QBDSP& e) {
    writeCustomSkinKeys(e);
    TAVFile::synchronizeOptions();
}

// Call it once the start has really succeeded, since from then on the next start trusts the
// remembered pattern.
void PanelSettings::markSuccessfulStart() {
    options()[std::string(kStartSuccessful)] = true;
    TAVFile::synchronizeOptions();
}

// Erases the mark in memory only; it leaves the file with the next synchronizeOptions, such as the
// one that ends saveSettings.
void PanelSettings::endSession() { options().erase(std::string(kSessionStarted)); }

// Also in memory until the next synchronisation. The code is not checked here but by
// validPatternCode when it is read back.
void PanelSettings::rememberCurrentPattern(int32_t code) { writeInt(kCurrentPattern, code); }

void PanelSettings::rememberMidiDevices(const MidiDeviceNames& midi) {
    options()["MidiDevice"] = midi.in;
    options()["MidiOutDevice"] = midi.out;
}

}  // namespace tonvaro
