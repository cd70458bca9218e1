#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tonvaro {

class AppAlerts;
class AppEngine;

// What the settings page's action items call on: the alerts that ask for
// names and confirmations, the engine's archive writers, and the panel's
// and screen's services for the rest. Unset services do nothing.
struct SettingsActionServices {
    AppEngine* engine = nullptr;
    AppAlerts* alerts = nullptr;
    std::string version;
    // Closes the settings page.
    std::function<void()> hidePage;
    // Arms MIDI learn on the panel's pitch knob.
    std::function<void()> armMidiLearn;
    // An archive was written (or not: none): offered to share, or the
    // failure reported.
    std::function<void(const std::optional<std::string>& path)> archiveWritten;
    // Offline renders and exports, started in the background with the
    // typed name: audio of `cycles` loops to a WAV file (0: the current
    // song from its first position to its last), stems to an archive, a
    // live set.
    std::function<void(int cycles, const std::string& name)> renderAudio;
    std::function<void(int cycles, const std::string& name)> renderStems;
    std::function<void(const std::string& name)> exportLiveSet;
    // The number of loops the current pattern's chain plays.
    std::function<int()> chainLength;
    // Opens the Link settings panel.
    std::function<void()> showLinkSettings;
};

// Carries out an action item (0x8000 and above) of the settings page.
void runSettingsAction(int32_t code, const SettingsActionServices& services);

}  // namespace tonvaro
