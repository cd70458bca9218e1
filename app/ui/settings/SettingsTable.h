#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "app/ui/settings/SettingsActionCodes.h"
#include "engine/core/AddressSpace.h"
#include "engine/core/GlobalParameterAddresses.h"
#include "panel/SkinPresets.h"

namespace tonvaro {

// When a settings item takes a row and whether it can be touched.
enum class SettingsCondition : uint8_t {
    Always,
    DisabledInSongMode,
    IPadOnly,
    NotFollowingHost,       // disabled while an external host's tempo is followed
    MidiInModeOne,          // enabled only while "Midi In Mode" is 1
    CustomSkin,             // shown only with the "Custom..." colour scheme
    CustomSkinBarSelector,  // as CustomSkin, and enabled only with the bar selector on
    SongModeOnly,
    OutsideSongMode,
    OutsideSongModeChainOn,  // hidden in song mode, enabled only with chain mode on
    OtherSystemsOnly,        // a link to a host this system has none of: never shown
};

// One item of a settings tab: a section header (label starting with "-", no
// number), a global setting (2048 + n) or an action (0x8000 and above).
struct SettingsItem {
    std::string_view label;
    int32_t number = 0;
    SettingsCondition condition = SettingsCondition::Always;

    bool isHeader() const { return !label.empty() && label.front() == '-'; }
    bool isAction() const { return number >= int32_t(kCommandBit); }
    // The header's text without its leading "-".
    std::string_view headerText() const { return label.substr(1); }
};

// What decides which items show and which respond.
struct SettingsContext {
    bool songMode = false;
    bool iPad = false;
    bool followingHost = false;
    int32_t midiInMode = 0;
    int32_t colorScheme = 0;
    int32_t barSelector = 0;
    bool chainMode = false;
};

// A row of an open tab.
struct SettingsRow {
    const SettingsItem* item = nullptr;
    bool enabled = true;
};

inline constexpr int kSettingsTabCount = 5;
inline constexpr int32_t kCustomColorScheme = kCustomSkinPreset;

std::string_view settingsTabName(int tab);
std::string_view settingsTabIcon(int tab);
// Every item of a tab in order, hidden ones included; empty for a bad tab.
std::span<const SettingsItem> settingsItems(int tab);
// The rows a tab shows in `context`, in order.
std::vector<SettingsRow> settingsRows(int tab, const SettingsContext& context);

// How the page edits an item's value.
enum class SettingsEditKind { Toggle, List, Stepper, Action };
SettingsEditKind settingsEditKind(int32_t number);

}  // namespace tonvaro
