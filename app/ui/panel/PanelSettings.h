#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tonvaro {

class QBDSP;
class SettingsHost;

// The front panel's own state that lives in the shared options file beside
// the settings.
struct PanelState {
    int currentPart = 0;
    int padMode = 1;
    std::optional<int> screenPage;
    int tpadmode = 1;
    // The pattern (or song position) to open.
    int32_t currentPattern = 4096;
};

// The chosen MIDI devices' display names ("No Device" for none).
struct MidiDeviceNames {
    std::string in = "No device";
    std::string out = "No device";
};

// The app's settings in the shared options file "Options.plist". Reading
// checks every value: a missing, non-numeric or out-of-range value takes its
// default (or the nearest value of its parameter's range), so a damaged or
// foreign file never reaches the engine's tables as an index. Main thread.
class PanelSettings {
public:
    static constexpr int32_t kFirstFactoryPattern = 4096;

    // The start of a run: the crash check, the first-start tasks, the start
    // marker, then every setting applied to the engine and the devices.
    // Returns the panel state to restore.
    static PanelState loadSettings(QBDSP& engine, SettingsHost& host, MidiDeviceNames& midi);
    // Every stored setting applied to the engine and the devices, and the
    // panel state read, without the start's tasks: what a run without the
    // window plays by, so that it plays as the window would.
    static PanelState applyStoredSettings(QBDSP& engine, SettingsHost& host, MidiDeviceNames& midi);
    // Writes every setting and the panel state (never "CurrentPattern").
    static void saveSettings(const QBDSP& engine, const PanelState& state);
    // The engine's custom skin record under its keys, written to disk.
    static void saveCustomSkin(const QBDSP& engine);

    // "StartSuccessful" on disk: this start got through its first seconds.
    static void markSuccessfulStart();
    // A normal end: "SessionStarted" removed (not yet written).
    static void endSession();
    // Keeps the open pattern for the next start (not yet written).
    static void rememberCurrentPattern(int32_t code);
    // Keeps the chosen MIDI devices for the next start (not yet written).
    static void rememberMidiDevices(const MidiDeviceNames& midi);
};

}  // namespace tonvaro
