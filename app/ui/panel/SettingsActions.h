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
    // The offline renders and exports (render pattern, chain or song audio
    // or stems, the live set), which ask for their names themselves.
    std::function<void(int32_t code)> exportCommand;
    // Opens the Link settings panel.
    std::function<void()> showLinkSettings;
};

// Carries out an action item (0x8000 and above) of the settings page.
void runSettingsAction(int32_t code, const SettingsActionServices& services);

}  // namespace tonvaro
