#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "panel/NameTables.h"

namespace tonvaro {

// What the settings page's value texts are read from.
struct SettingsValues {
    // The current value of a global setting (the engine's getParameter).
    std::function<float(int32_t)> value;
    // The names of a list setting's values; the shared value names when empty.
    std::function<std::optional<NameTable>(int32_t)> names;
    std::string midiInDevice;
    std::string midiOutDevice;
    bool linkEnabled = false;
    bool followingHost = false;
};

// The text on an item's value button; empty when the setting has no names.
std::optional<std::string> settingsValueText(int32_t number, const SettingsValues& values);

// A MIDI device name as its button shows it: 14 characters or more are cut
// to the first 12 and "...".
std::string shortDeviceName(std::string_view name);

}  // namespace tonvaro
