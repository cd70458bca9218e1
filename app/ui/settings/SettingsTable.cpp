/*
 * Holds the settings page's content as constant tables, one per tab, and decides from the caller's
 * context which items become rows and which of those respond. settingsRows walks a tab's table in
 * order, lets shown keep or drop an item, and lets enabled mark what stays. settingsEditKind
 * stands apart: it takes an item's number and picks the way its value is edited. The tables are
 * constant, so the same tab and context give the same rows.
 */
#include "app/ui/settings/SettingsTable.h"

#include "app/ui/settings/AppSettingRows.h"
#include "engine/core/GlobalParameterAddresses.h"

namespace tonvaro {
namespace {

using C = SettingsCondition;

// An item without a condition is shown and enabled whatever the context. Two differ here: Chain
// Mode stays visible but disabled in song mode, and Mixer Order takes a row on an iPad alone.
constexpr SettingsItem kGeneral[] = {
    {"-MAIN"},
    {"Master Limiter", kMasterLimiter},
    {"Mute Mode", kMuteSyncMode},
    {"Chain Mode", kChainMode, C::DisabledInSongMode},
    {"Follow Cursor", kFollowCursor},
    {"Scale Range", kScaleOctaveRange},
    {"Tempo Lock", kTempoLock},
    {"Pattern Lock", kPatternLock},
    {"-RECORD"},
    {"Rec Quantize", kQuantizeRecord},
    {"Metronome", kMetronome},
    {"Metronome Gain", kMetronomeVolume},
    {"-LOOK"},
    {"Show Pad Labels", kShowPadLabels},
    {"4th Button", kTapOrLoop},
    {"Mixer Order", kChannelsOrder, C::IPadOnly},
    {"Level Meters", kMetersMode},
    {"Animation", kAnimation},
    {"Bar Selector", kBarSelectorModel},
    {"User Sub-Banks", kUserBankSplit},
    {"-SYSTEM"},
    {"Version Info", kVersionInfo},
};

// IAA Host Sync is listed but gets no row, so nine of the ten items show. Ableton Link keeps its
// row and is disabled while a host is followed.
constexpr SettingsItem kAudio[] = {
    {"-AUDIO"},
    {"Sample Rate", kSampleRateSetting},
    {"Buffer Size", kBufferSizeSetting},
    {"Background Mode", kBackgroundMode},
    {"Background Timer", kBackgroundTimer},
    {"-SYNC"},
    {"Ableton Link", kLinkItem, C::NotFollowingHost},
    {"IAA Host Sync", kIaaHostSync, C::OtherSystemsOnly},
    {"Midi Clock In", kMidiClock},
    {"Midi Clock Latency", kMidiClockLatency},
};

constexpr SettingsItem kMidi[] = {
    {"-MIDI IN"},
    {"Midi In", kMidiInDevice},
    {"Midi In Mode", kMidiInMode},
    {"Midi In Channel", kMidiInChannel, C::MidiInModeOne},
    {"Velocity Curve", kVelocityCurve},
    {"-MIDI OUT"},
    {"Midi Out", kMidiOutDevice},
    {"Midi Thru", kMidiThru},
    {"Send Midi CC", kSendMidiCC},
    {"-VIRTUAL MIDI"},
    {"Virtual Midi In", kVirtualMidiIn},
    {"Virtual Midi Out", kVirtualMidiOut},
    {"Bluetooth Midi Devices...", kBluetoothMidiDevices},
    {"-MIDI CC CONTROL"},
    {"Midi Knob Mode", kMidiKnobMode},
    {"Mute Buttons", kLearnMutes},
    {"Other Buttons", kLearnButtons},
    {"Relative Midi", kRelativeMidi},
    {"Midi Learn...", kMidiLearn},
    {"Reset Midi Learn...", kResetMidiLearn},
    {"-LAUNCHPAD PRO MK3"},
    {"Enable Connection", kLaunchpadEnabled},
    {"Arpeggiator X-Axis", kLaunchpadArpX},
    {"Arpeggiator Y-Axis", kLaunchpadArpY},
    {"TavAudio Splash", kLaunchpadScreenSaver},
    {"Show Text Hints", kLaunchpadHints},
};

// With another colour scheme the tab shrinks to its first row; the custom scheme brings in the
// other thirteen.
constexpr SettingsItem kColors[] = {
    {"Color Scheme", kSkinPreset},
    {"Body Texture", kSkinTexture, C::CustomSkin},
    {"Body Color", kSkinHue, C::CustomSkin},
    {"Body Saturation", kSkinSaturation, C::CustomSkin},
    {"Body Brightness", kSkinBrightness, C::CustomSkin},
    {"LCD Color", kSkinScreenHue, C::CustomSkin},
    {"LCD Saturation", kSkinScreenSaturation, C::CustomSkin},
    {"Pads Style", kSkinPadStyle, C::CustomSkin},
    {"Buttons Style", kSkinButtonsStyle, C::CustomSkin},
    {"Knobs Style", kSkinKnobsStyle, C::CustomSkin},
    {"TouchPad Style", kSkinTouchPadStyle, C::CustomSkin},
    {"Font Style", kSkinFontStyle, C::CustomSkin},
    {"Screen Gloss Effect", kSkinScreenGloss, C::CustomSkin},
    {"Bar Buttons", kSkinBarStyle, C::CustomSkinBarSelector},
};

// Song items and pattern or chain items exclude one another by song mode, while Render Quality is
// common to both: four rows in song mode, eight outside it.
constexpr SettingsItem kExport[] = {
    {"Share Song...", kShareSong, C::SongModeOnly},
    {"Render Song Audio", kRenderSongAudio, C::SongModeOnly},
    {"Render Song Stems", kRenderSongStems, C::SongModeOnly},
    {"Share Pattern", kSharePattern, C::OutsideSongMode},
    {"Export All Patterns & Songs", kExportAllPatternsAndSongs, C::OutsideSongMode},
    {"Render Pattern Audio", kRenderPatternAudio, C::OutsideSongMode},
    {"Render Pattern Stems", kRenderPatternStems, C::OutsideSongMode},
    {"Render Chain Audio", kRenderChainAudio, C::OutsideSongModeChainOn},
    {"Render Chain Stems", kRenderChainStems, C::OutsideSongModeChainOn},
    {"Render Quality", kAudioFormat},
    {"Ableton Live Set Export", kLiveSetExport, C::OutsideSongMode},
};

// A tab number indexes this array, the names and the icons alike, so adding or moving a tab means
// changing the three together, and kSettingsTabCount with them when the number of tabs changes.
constexpr std::array<std::span<const SettingsItem>, kSettingsTabCount> kTabs = {kGeneral, kAudio, kMidi, kColors,
                                                                                 kExport};
constexpr std::array<std::string_view, kSettingsTabCount> kTabNames = {"General", "Audio", "Midi", "Colors", "Export"};
constexpr std::array<std::string_view, kSettingsTabCount> kTabIcons = {
    "icon_general.png", "icon_audio.png", "icon_midi.png", "icon_colors.png", "icon_util.png"};

bool validTab(int tab) { return tab >= 0 && tab < kSettingsTabCount; }

// Conditions that merely disable an item fall to the default and count as shown. The combined ones
// are split: CustomSkinBarSelector tests the skin here and the bar selector in enabled.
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

// settingsRows asks this after shown has kept the item, so conditions that merely hide fall to the
// default. OutsideSongModeChainOn can test chain mode alone because shown has already dealt with
// song mode.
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
        // The row points into the constant table instead of copying the item, so the pointer stays
        // valid after the vector is gone.
        if (shown(item.condition, context)) rows.push_back({&item, enabled(item.condition, context)});
    }
    return rows;
}

SettingsEditKind settingsEditKind(int32_t number) {
    // Order matters: actions are settled by their number range, and the two device settings become
    // lists before their row is looked up, whatever display kind it might hold. A number without a
    // row also falls back to a list.
    if (number >= int32_t(kCommandBit)) return SettingsEditKind::Action;
    if (number == kMidiInDevice || number == kMidiOutDevice) return SettingsEditKind::List;
    const one_parameter* row = settingRow(number);
    if (row == nullptr) return SettingsEditKind::List;
    switch (row->displayKind) {
        case kDisplaySwitch: return SettingsEditKind::Toggle;
        case kDisplayNumber: return SettingsEditKind::Stepper;
        default: return SettingsEditKind::List;
    }
}

}  // namespace tonvaro
