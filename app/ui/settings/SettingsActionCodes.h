#pragma once

#include <cstdint>

#include "panel/MenuNumbers.h"

namespace tonvaro {

// Action items of the settings page: they name no setting, so their numbers
// carry the action bit. "Midi Learn..." and "Reset Midi Learn..." are the
// menus' own codes (kMidiLearn, kResetMidiLearn).
enum SettingsAction : int32_t {
    kBluetoothMidiDevices = 0x80BB,
    kExportAllPatternsAndSongs = 0x8100,
    kSharePattern = 0x8102,
    kRenderPatternAudio = 0x8104,
    kRenderChainAudio = 0x8105,
    kVersionInfo = 0x8111,
    kLiveSetExport = 0x8120,
    kRenderPatternStems = 0x8121,
    kRenderChainStems = 0x8122,
    kShareSong = 0x8407,
    kRenderSongAudio = 0x8408,
    kRenderSongStems = 0x8409,
    kLinkItem = 0x8888,  // opens the link settings' own view
};

}  // namespace tonvaro
