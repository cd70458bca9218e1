#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/settings/SettingsStepper.h"
#include "app/ui/settings/SettingsTable.h"
#include "app/ui/settings/SettingsValueText.h"

namespace tonvaro {
namespace {

std::vector<std::string> labels(const std::vector<SettingsRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.emplace_back(row.item->label);
    return out;
}

const SettingsRow* rowOf(const std::vector<SettingsRow>& rows, int32_t number) {
    for (const auto& row : rows) {
        if (row.item->number == number) return &row;
    }
    return nullptr;
}

TEST(SettingsTable, TabsNameTheirIconsAndHoldTheirItems) {
    const struct {
        std::string_view name, icon;
        std::size_t items;
    } tabs[] = {{"General", "icon_general.png", 22},
                {"Audio", "icon_audio.png", 10},
                {"Midi", "icon_midi.png", 26},
                {"Colors", "icon_colors.png", 14},
                {"Export", "icon_util.png", 11}};
    for (int tab = 0; tab < kSettingsTabCount; ++tab) {
        EXPECT_EQ(settingsTabName(tab), tabs[tab].name);
        EXPECT_EQ(settingsTabIcon(tab), tabs[tab].icon);
        EXPECT_EQ(settingsItems(tab).size(), tabs[tab].items) << tab;
    }
    EXPECT_TRUE(settingsItems(5).empty());
    EXPECT_TRUE(settingsRows(-1, {}).empty());
}

TEST(SettingsTable, MixerOrderShowsOnTabletsOnly) {
    EXPECT_EQ(settingsRows(0, {.iPad = false}).size(), 21u);
    EXPECT_EQ(settingsRows(0, {.iPad = true}).size(), 22u);
}

TEST(SettingsTable, TheSyncSectionLeavesOutTheHostThisSystemHasNot) {
    EXPECT_EQ(labels(settingsRows(1, {})), (std::vector<std::string>{"-AUDIO", "Sample Rate", "Buffer Size",
                                                                      "Background Mode", "Background Timer", "-SYNC",
                                                                      "Ableton Link", "Midi Clock In",
                                                                      "Midi Clock Latency"}));
}

TEST(SettingsTable, ColorsShowTheSkinItemsOnlyForTheCustomScheme) {
    EXPECT_EQ(labels(settingsRows(3, {.colorScheme = 5})), std::vector<std::string>{"Color Scheme"});
    const auto custom = settingsRows(3, {.colorScheme = kCustomColorScheme});
    ASSERT_EQ(custom.size(), 14u);
    EXPECT_FALSE(rowOf(custom, 2088)->enabled);  // bar buttons need the bar selector
    EXPECT_TRUE(rowOf(settingsRows(3, {.colorScheme = kCustomColorScheme, .barSelector = 1}), 2088)->enabled);
}

TEST(SettingsTable, ExportItemsFollowSongAndChainMode) {
    EXPECT_EQ(labels(settingsRows(4, {.songMode = true})),
              (std::vector<std::string>{"Share Song...", "Render Song Audio", "Render Song Stems", "Render Quality"}));
    const auto patterns = settingsRows(4, {.songMode = false});
    EXPECT_EQ(patterns.size(), 8u);
    EXPECT_FALSE(rowOf(patterns, 0x8105)->enabled);
    EXPECT_TRUE(rowOf(settingsRows(4, {.chainMode = true}), 0x8122)->enabled);
    EXPECT_FALSE(rowOf(settingsRows(0, {.songMode = true}), 2060)->enabled);  // Chain Mode
}

TEST(SettingsTable, EditKindsComeFromTheParameterTable) {
    EXPECT_EQ(settingsEditKind(2048), SettingsEditKind::Toggle);
    EXPECT_EQ(settingsEditKind(2093), SettingsEditKind::List);
    EXPECT_EQ(settingsEditKind(2074), SettingsEditKind::Stepper);
    EXPECT_EQ(settingsEditKind(kMidiInDevice), SettingsEditKind::List);
    EXPECT_EQ(settingsEditKind(0x8104), SettingsEditKind::Action);
}

TEST(SettingsValueText, FormatsByItem) {
    float midiInMode = 0, barSelector = 0;
    SettingsValues values;
    values.value = [&](int32_t n) -> float {
        switch (n) {
            case 2054: return 48000;
            case 2063: return midiInMode;
            case 2070: return 0.0123f;
            case 2074: return 100.0f / 127.0f;
            case 2077: return 55;
            case 2083: return 210;
            case 2094: return barSelector;
            default: return 0;
        }
    };
    values.midiInDevice = "Keystation 88 MkII";  // 18 characters
    values.midiOutDevice = "Short Name";
    EXPECT_EQ(settingsValueText(2054, values), "48000 Hz");
    EXPECT_EQ(settingsValueText(2065, values), "All");
    EXPECT_EQ(settingsValueText(2070, values), "12.3 ms");
    EXPECT_EQ(settingsValueText(2074, values), "100");
    EXPECT_EQ(settingsValueText(2077, values), "55%");
    EXPECT_EQ(settingsValueText(2083, values), "210\u00B0");
    EXPECT_EQ(settingsValueText(2088, values), "Black");
    EXPECT_EQ(settingsValueText(kMidiInDevice, values), "Keystation 8...");
    EXPECT_EQ(settingsValueText(kMidiOutDevice, values), "Short Name");
    EXPECT_EQ(settingsValueText(kLinkItem, values), "Disabled");
    values.linkEnabled = true;
    EXPECT_EQ(settingsValueText(kLinkItem, values), "Enabled");
    midiInMode = 1;
    EXPECT_NE(settingsValueText(2065, values), "All");
}

TEST(SettingsValueText, DeviceNamesAreCutAtWholeCharacters) {
    EXPECT_EQ(shortDeviceName("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKL...");
    EXPECT_EQ(shortDeviceName("ABCDEFGHIJKLM"), "ABCDEFGHIJKLM");  // 13 characters stay
    EXPECT_EQ(shortDeviceName("\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9"),
              "\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9\u00C9...");
}

TEST(SettingsStepper, HeldStepsSpeedUpAndStayInRange) {
    SettingsStepper stepper;
    stepper.press();
    std::vector<int> stepFrames;
    for (int frame = 1; frame <= 60; ++frame) {
        if (stepper.frame(true)) stepFrames.push_back(frame);
    }
    ASSERT_GE(stepFrames.size(), 4u);
    EXPECT_EQ(stepFrames[0], 1);
    EXPECT_EQ(stepFrames[1] - stepFrames[0], 11);
    EXPECT_EQ(stepFrames[2] - stepFrames[1], 10);
    EXPECT_EQ(stepFrames[3] - stepFrames[2], 9);
    EXPECT_FALSE(stepper.frame(false));

    EXPECT_FLOAT_EQ(SettingsStepper::stepped(2074, 0.5f, true), 0.5f + 1.0f / 127.0f);
    EXPECT_FLOAT_EQ(SettingsStepper::stepped(2074, 1.0f, true), 1.0f);
    EXPECT_FLOAT_EQ(SettingsStepper::stepped(2070, 0.0f, false), -0.0001f);
}

}  // namespace
}  // namespace tonvaro
