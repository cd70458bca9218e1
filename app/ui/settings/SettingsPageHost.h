#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/settings/LinkSettingsView.h"
#include "app/ui/settings/SettingsTable.h"
#include "panel/NameTables.h"
#include "platform/sg/Geometry.h"

namespace tonvaro {

// What the settings page reads and changes outside itself: the engine's
// global settings, the screen's value names and side effects, the MIDI
// devices, the panel behind the page, the actions' dialogs and the Link
// session. Main thread.
class SettingsPageHost : public LinkControls {
public:
    virtual ~SettingsPageHost() = default;

    // A global setting's value; publishing one changes it in the engine.
    virtual float value(int32_t number) const = 0;
    virtual void publish(int32_t number, float value) = 0;
    // The side effects of a changed setting (the screen's changeParameter).
    virtual void changeParameter(int32_t number, float value) = 0;
    // The names of a list setting's values, keyed by value.
    virtual std::optional<NameTable> valueNames(int32_t number) const = 0;
    // What decides which items show and respond.
    virtual SettingsContext context() const = 0;

    // MIDI devices: the names offered (with "No Device" first), the current
    // ones, and connecting one (false when it cannot be connected). The host
    // remembers a connected name in the options file.
    virtual std::vector<std::string> midiSources() const = 0;
    virtual std::vector<std::string> midiDestinations() const = 0;
    virtual std::string midiInDevice() const = 0;
    virtual std::string midiOutDevice() const = 0;
    virtual bool connectMidiIn(const std::string& name) = 0;
    virtual bool connectMidiOut(const std::string& name) = 0;
    virtual void setLaunchpadConnected(bool connected) = 0;

    // The sample rate the audio device really runs at.
    virtual int runningSampleRate() const = 0;

    // An action item (0x8000 and above but the Link item, whose view the page
    // opens itself) was tapped.
    virtual void runAction(int32_t code) = 0;

    // The panel behind the page: darkened while it shows; its touches
    // released when the page takes over.
    virtual void setPanelDarkened(bool darkened) = 0;
    virtual void releasePanelTouches() = 0;
};

}  // namespace tonvaro
