#include "app/ui/settings/SettingsTable.h"

#include "app/ui/settings/AppSettingRows.h"

namespace tonvaro {
namespace {

using C = SettingsCondition;

constexpr SettingsItem kGeneral[] = {
    {"-MAIN"},
    {"Master Limiter", 2048},
    {"Mute Mode", 2093},
    {"Chain Mode", 2060, C::DisabledInSongMode},
    {"Follow Cursor", 2073},
    {"Scale Range", 2055},
    {"Tempo Lock", 2061},
    {"Pattern Lock", 2052},
    {"-RECORD"},
    {"Rec Quantize", 2051},
    {"Metronome", 2050},
    {"Metronome Gain", 2074},
    {"-LOOK"},
    {"Show Pad Labels", 2075},
    {"4th Button", 2095},
    {"Mixer Order", 2090, C::IPadOnly},
    {"Level Meters", 2071},
    {"Animation", 2049},
    {"Bar Selector", 2094},
    {"User Sub-Banks", 2072},
    {"-SYSTEM"},
    {"Version Info", 0x8111},
};

constexpr SettingsItem kAudio[] = {
    {"-AUDIO"},
    {"Sample Rate", 2054},
    {"Buffer Size", 2053},
    {"Background Mode", 2056},
    {"Background Timer", 2057},
    {"-SYNC"},
    {"Ableton Link", kLinkItem, C::NotFollowingHost},
    {"IAA Host Sync", 2068, C::OtherSystemsOnly},
    {"Midi Clock In", 2069},
    {"Midi Clock Latency", 2070},
};

constexpr SettingsItem kMidi[] = {
    {"-MIDI IN"},
    {"Midi In", kMidiInDeviceItem},
    {"Midi In Mode", 2063},
    {"Midi In Channel", 2065, C::MidiInModeOne},
    {"Velocity Curve", 2062},
    {"-MIDI OUT"},
    {"Midi Out", kMidiOutDeviceItem},
    {"Midi Thru", 2096},
    {"Send Midi CC", 2066},
    {"-VIRTUAL MIDI"},
    {"Virtual Midi In", 2058},
    {"Virtual Midi Out", 2059},
    {"Bluetooth Midi Devices...", 0x80BB},
    {"-MIDI CC CONTROL"},
    {"Midi Knob Mode", 2064},
    {"Mute Buttons", 2097},
    {"Other Buttons", 2098},
    {"Relative Midi", 2099},
    {"Midi Learn...", 0x8114},
    {"Reset Midi Learn...", 0x8115},
    {"-LAUNCHPAD PRO MK3"},
    {"Enable Connection", 2101},
    {"Arpeggiator X-Axis", 2102},
    {"Arpeggiator Y-Axis", 2103},
    {"TavAudio Splash", 2100},
    {"Show Text Hints", 2104},
};

constexpr SettingsItem kColors[] = {
    {"Color Scheme", 2089},
    {"Body Texture", 2079, C::CustomSkin},
    {"Body Color", 2076, C::CustomSkin},
    {"Body Saturation", 2078, C::CustomSkin},
    {"Body Brightness", 2077, C::CustomSkin},
    {"LCD Color", 2083, C::CustomSkin},
    {"LCD Saturation", 2084, C::CustomSkin},
    {"Pads Style", 2080, C::CustomSkin},
    {"Buttons Style", 2081, C::CustomSkin},
    {"Knobs Style", 2086, C::CustomSkin},
    {"TouchPad Style", 2085, C::CustomSkin},
    {"Font Style", 2082, C::CustomSkin},
    {"Screen Gloss Effect", 2087, C::CustomSkin},
    {"Bar Buttons", 2088, C::CustomSkinBarSelector},
};

constexpr SettingsItem kExport[] = {
    {"Share Song...", 0x8407, C::SongModeOnly},
    {"Render Song Audio", 0x8408, C::SongModeOnly},
    {"Render Song Stems", 0x8409, C::SongModeOnly},
    {"Share Pattern", 0x8102, C::OutsideSongMode},
    {"Export All Patterns & Songs", 0x8100, C::OutsideSongMode},
    {"Render Pattern Audio", 0x8104, C::OutsideSongMode},
    {"Render Pattern Stems", 0x8121, C::OutsideSongMode},
    {"Render Chain Audio", 0x8105, C::OutsideSongModeChainOn},
    {"Render Chain Stems", 0x8122, C::OutsideSongModeChainOn},
    {"Render Quality", 2067},
    {"Ableton Live Set Export", 0x8120, C::OutsideSongMode},
};

constexpr std::array<std::span<const SettingsItem>, kSettingsTabCount> kTabs = {kGeneral, kAudio, kMidi, kColors,
                                                                                 kExport};
constexpr std::array<std::string_view, kSettingsTabCount> kTabNames = {"General", "Audio", "Midi", "Colors", "Export"};
constexpr std::array<std::string_view, kSettingsTabCount> kTabIcons = {
    "icon_general.png", "icon_audio.png", "icon_midi.png", "icon_colors.png", "icon_util.png"};

bool validTab(int tab) { return tab >= 0 && tab < kSettingsTabCount; }

bool shown(SettingsCondition condition, const SettingsContext& context) {
    const bool customSkin = context.colorScheme == kCustomColorScheme;
    switch (condition) {
        case C::IPadOnly: return context.iPad;
        case C::OtherSystemsOnly: return false;
        case C::CustomSkin:
        case C::CustomSkinBarSelector: return customSkin;
        case C::SongModeOnly: return context.songMode;
        case C::OutsideSongMode:
        case C::OutsideSongModeChainOn: return !context.songMode;
        default: return true;
    }
}

bool enabled(SettingsCondition condition, const SettingsContext& context) {
    switch (condition) {
        case C::DisabledInSongMode: return !context.songMode;
        case C::NotFollowingHost: return !context.followingHost;
        case C::MidiInModeOne: return context.midiInMode == 1;
        case C::CustomSkinBarSelector: return context.barSelector == 1;
        case C::OutsideSongModeChainOn: return context.chainMode;
        default: return true;
    }
}

}  // namespace

std::string_view settingsTabName(int tab) { return validTab(tab) ? kTabNames[tab] : std::string_view{}; }

std::string_view settingsTabIcon(int tab) { return validTab(tab) ? kTabIcons[tab] : std::string_view{}; }

std::span<const SettingsItem> settingsItems(int tab) {
    return validTab(tab) ? kTabs[tab] : std::span<const SettingsItem>{};
}

std::vector<SettingsRow> settingsRows(int tab, const SettingsContext& context) {
    std::vector<SettingsRow> rows;
    for (const SettingsItem& item : settingsItems(tab)) {
        if (shown(item.condition, context)) rows.push_back({&item, enabled(item.condition, context)});
    }
    return rows;
}

SettingsEditKind settingsEditKind(int32_t number) {
    if (number >= 0x8000) return SettingsEditKind::Action;
    if (number == kMidiInDeviceItem || number == kMidiOutDeviceItem) return SettingsEditKind::List;
    const one_parameter* row = settingRow(number);
    if (row == nullptr) return SettingsEditKind::List;
    switch (row->displayKind) {
        case kDisplaySwitch: return SettingsEditKind::Toggle;
        case kDisplayNumber: return SettingsEditKind::Stepper;
        default: return SettingsEditKind::List;
    }
}

}  // namespace tonvaro
