/*
 * Answers the settings page from the running app and carries its changes back. Values come from
 * the engine's parameter table or, for settings without an entry there, straight from the field in
 * the globals. MIDI choices go to the MIDI host first and are remembered only once it accepts
 * them. The host may be null, and the device lists and connect calls allow for that.
 */
#include "app/ui/panel/AppSettingsPageHost.h"

#include <algorithm>

#include "app/engine/AppEngine.h"
#include "app/audio/TAVAudio.h"
#include "app/midi/TAVMidi.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelSettings.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/settings/AppSettingRows.h"

namespace tonvaro {
namespace {

// Heads both device lists, and is the one name the connect methods accept without a MIDI host.
constexpr const char* kNoDevice = "No Device";

}  // namespace

// Keeps references to all four objects, so they must outlive this one. The controller's alerts
// must already exist, as their address is taken here.
AppSettingsPageHost::AppSettingsPageHost(TAVAudio& audio, AppController& app, MainLayer& panel, QBScreen& screen)
    : audio_(audio), app_(app), panel_(panel), screen_(screen) {
    actions_.engine = &audio.engine();
    actions_.alerts = &app.alerts();
}

// Settings the engine's table has no row for live in their field alone.
float AppSettingsPageHost::value(int32_t number) const {
    AppEngine& engine = audio_.engine();
    if (globalParameterByNumber(number)) return engine.getParameter(QBParam(number));
    const one_parameter* row = settingRow(number);
    // A number found in neither place, or a field that cannot be read, gives 0.
    return row ? readParameterField(*row, engine.globals).value_or(0.0f) : 0.0f;
}

// Looks in the same order as value(), so a setting is written to the place it is read from. An
// unknown number is dropped.
void AppSettingsPageHost::publish(int32_t number, float value) {
    AppEngine& engine = audio_.engine();
    if (globalParameterByNumber(number)) {
        engine.safeSetParameter(QBParam(number), value);
    } else if (const one_parameter* row = settingRow(number)) {
        writeParameterField(*row, engine.globals, value);
    }
}

// Goes through the screen, for its side effects, where publish writes the value alone.
void AppSettingsPageHost::changeParameter(int32_t number, float value) { screen_.changeParameter(number, value); }

std::optional<NameTable> AppSettingsPageHost::valueNames(int32_t number) const { return settingValueNames(number); }

SettingsContext AppSettingsPageHost::context() const {
    const AppEngine& engine = audio_.engine();
    // A snapshot taken at each call; later changes to the globals do not reach it.
    SettingsContext context;
    context.songMode = engine.globals.SSongMode != 0;
    context.iPad = app_.device().isIPad;
    context.midiInMode = engine.globals.SMidiMode;
    context.colorScheme = engine.globals.SSkinPreset;
    context.barSelector = engine.globals.SBarSelector;
    context.chainMode = engine.globals.SChainMode != 0;
    return context;
}

std::vector<std::string> AppSettingsPageHost::withNoDevice(std::vector<std::string> names) const {
    // Removing the entry first keeps it from showing twice: A, No Device, B becomes No Device, A,
    // B. An empty list becomes No Device alone.
    names.erase(std::remove(names.begin(), names.end(), kNoDevice), names.end());
    names.insert(names.begin(), kNoDevice);
    return names;
}

std::vector<std::string> AppSettingsPageHost::midiSources() const {
    TAVMidi* midi = app_.midiHost();
    return withNoDevice(midi ? midi->getMidiSources() : std::vector<std::string>{});
}

std::vector<std::string> AppSettingsPageHost::midiDestinations() const {
    TAVMidi* midi = app_.midiHost();
    return withNoDevice(midi ? midi->getMidiDestinations() : std::vector<std::string>{});
}

std::string AppSettingsPageHost::midiInDevice() const { return panel_.midiDevices().in; }
std::string AppSettingsPageHost::midiOutDevice() const { return panel_.midiDevices().out; }

bool AppSettingsPageHost::connectMidiIn(const std::string& name) {
    TAVMidi* midi = app_.midiHost();
    // Without a host, No Device can still be chosen and is remembered; any other name fails. With
    // a host, No Device is passed to connectSource like the rest.
    if (midi == nullptr && name != kNoDevice) return false;
    if (midi && !midi->connectSource(name)) return false;
    // Reached only after a successful connection, so a failed one leaves the remembered name as it
    // was.
    panel_.midiDevices().in = name;
    PanelSettings::rememberMidiDevices(panel_.midiDevices());
    return true;
}

bool AppSettingsPageHost::connectMidiOut(const std::string& name) {
    TAVMidi* midi = app_.midiHost();
    if (midi == nullptr && name != kNoDevice) return false;
    if (midi && !midi->connectDestination(name)) return false;
    panel_.midiDevices().out = name;
    // Stores the input and output names together, so the input chosen earlier is kept.
    PanelSettings::rememberMidiDevices(panel_.midiDevices());
    return true;
}

void AppSettingsPageHost::setLaunchpadConnected(bool connected) {
    TAVMidi* midi = app_.midiHost();
    if (midi == nullptr) return;
    if (connected) {
        midi->connectLaunchPadSource();
        midi->connectLaunchPadDestination();
    } else {
        midi->disconnectLaunchPad();
    }
}

bool AppSettingsPageHost::linkEnabled() const { return audio_.linkRef().isEnabled(); }
void AppSettingsPageHost::setLinkEnabled(bool on) { audio_.linkRef().enable(on); }
bool AppSettingsPageHost::linkStartStopSync() const { return audio_.linkRef().isStartStopSyncEnabled(); }
void AppSettingsPageHost::setLinkStartStopSync(bool on) { audio_.linkRef().enableStartStopSync(on); }
std::size_t AppSettingsPageHost::linkPeers() const { return audio_.linkRef().numPeers(); }

// The cast drops any fraction: 44100.0 gives 44100.
int AppSettingsPageHost::runningSampleRate() const { return static_cast<int>(audio_.sampleRate()); }

void AppSettingsPageHost::setPanelDarkened(bool darkened) {
    if (darken_) darken_(darkened);
}

}  // namespace tonvaro
