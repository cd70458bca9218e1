/*
 * Finds the description row and the value names of a setting from its number. Rows come from the
 * engine's global table first, then from a small table kept here for settings the engine's table
 * lacks. Names are built afresh on each call in one switch, whose default hands the number on to
 * the shared value names. A name table is keyed by the stored value, not by a list position, so
 * keys may start at 1 or lie far apart. Nothing here changes state.
 */
#include "app/ui/settings/AppSettingRows.h"

#include <array>
#include <string>

#include "engine/core/GlobalParameterAddresses.h"
#include "panel/ValueNames.h"

namespace tonvaro {
namespace {

using G = global_settings;

// Each row ties a parameter number to the global_settings field that holds its value. The array
// size is written out, so adding a row means raising the 8; a size larger than the list would
// leave blank rows at the end that settingRow still searches.
const std::array<one_parameter, 8> kAppRows = {{
    {kBufferSizeSetting, "SBUF", &G::SBufferSize, kInteger, 0.0f, 4.0f, 0.0f, 1.0f, 1.0f, "Buffer Size", kDisplayList},
    {kSampleRateSetting, "SRAT", &G::SSampleRate, kInteger, 32000.0f, 96000.0f, 48000.0f, 1.0f, 1.0f,
     "Sample Rate", kDisplayList},
    {kBackgroundMode, "SBGM", &G::SBackgroundMode, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f,
     "Background mode", kDisplaySwitch},
    {kBackgroundTimer, "SBGT", &G::SBackgroundTimer, kInteger, 0.0f, 3.0f, 1.0f, 1.0f, 1.0f,
     "Background timer", kDisplayList},
    {kVirtualMidiIn, "SVMI", &G::SVirtualMidiIn, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f,
     "Virtual Midi In", kDisplaySwitch},
    {kVirtualMidiOut, "SVMO", &G::SVirtualMidiOut, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f,
     "Virtual Midi Out", kDisplaySwitch},
    {kMidiClock, "SMCS", &G::SMidiClockSync, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Midi Clock", kDisplaySwitch},
    {kMidiClockLatency, "SMCL", &G::SMidiClockInLatency, kFloat, -0.3f, 0.3f, 0.0f, 0.001f, 0.0001f,
     "Midi Clock Latency", kDisplayNumber},
}};

}  // namespace

// The engine's table is asked first, so its row wins if a number is ever in both. The returned
// pointer may lead into kAppRows, which lasts as long as the program; callers must not free it.
const one_parameter* settingRow(int32_t number) {
    if (const one_parameter* row = globalParameterByNumber(number)) return row;
    for (const one_parameter& row : kAppRows) {
        if (row.number == number) return &row;
    }
    return nullptr;
}

// The result is a copy the caller owns. A setting whose values need app wording gets a case here;
// any other number falls to the default.
std::optional<NameTable> settingValueNames(int32_t number) {
    switch (number) {
        case kAnimation: return NameTable{{0, "None"}, {1, "Oscillogram"}, {2, "Channels"}, {3, "Chan & Osc"}};
        case kMetronome: return NameTable{{0, "Off"}, {1, "REC 0"}, {2, "REC 1"}, {3, "REC 2"}, {4, "Always On"}};
        // The stored value is a choice, not a size: 3 means "512", and 0 leaves the size open as
        // "Optimal".
        case kBufferSizeSetting: return NameTable{{0, "Optimal"}, {1, "128"}, {2, "256"}, {3, "512"}, {4, "1024"}};
        // Keyed by the rate itself, so a stored 44100 finds "44100 Hz". The keys are not
        // consecutive, and code stepping through them cannot just add one.
        case kSampleRateSetting: return NameTable{{32000, "32000 Hz"}, {44100, "44100 Hz"}, {48000, "48000 Hz"}};
        case kScaleOctaveRange: return NameTable{{1, "1 Oct"}, {2, "2 Oct"}, {3, "3 Oct"}, {4, "4 Oct"}};
        case kBackgroundTimer: return NameTable{{0, "Off"}, {1, "10 min"}, {2, "20 min"}, {3, "30 min"}};
        case kVelocityCurve: return NameTable{{0, "Light"}, {1, "Normal"}, {2, "Heavy"}, {3, "Const 96"}};
        // The braces give the local table its own scope; without them the later case labels would
        // jump past its initialisation and the switch would not compile.
        case kMidiInChannel: {
            NameTable channels{{0, "Any"}};
            // Makes 17 entries in all: "Any" at 0, then "1" to "16" under their own numbers.
            // Starting at 1 keeps the loop clear of the key 0.
            for (int channel = 1; channel <= 16; ++channel) channels.emplace(channel, std::to_string(channel));
            return channels;
        }
        case kSendMidiCC: return NameTable{{0, "No"}, {1, "Yes"}};
        case kAudioFormat: return NameTable{{0, "16 bit"}, {1, "24 bit"}, {2, "32 bit"}};
        case kIaaHostSync:
        case kMidiClock: return NameTable{{0, "Disabled"}, {1, "Allowed"}};
        case kMetersMode: return NameTable{{0, "Peak"}, {1, "RMS"}, {2, "RMS+Peak"}};
        case kUserBankSplit:
            return NameTable{{0, "1 x 256"}, {1, "2 x 128"}, {2, "4 x 64"}, {3, "8 x 32"}, {4, "16 x 16"}};
        case kSkinTexture: return NameTable{{0, "None"}, {1, "Plastic"}, {2, "Metallic"}, {3, "Wooden"}, {4, "Fuzzy"}};
        case kSkinPadStyle: return NameTable{{0, "Dark"}, {1, "Bright"}};
        case kSkinButtonsStyle: return NameTable{{0, "3d"}, {1, "Flat"}};
        case kSkinFontStyle:
            return NameTable{{0, "Condensed"}, {1, "Condensed 2"}, {2, "Normal"}, {3, "Tech"}, {4, "Light"}};
        case kSkinTouchPadStyle: return NameTable{{0, "Speaker"}, {1, "Trackpad"}};
        case kSkinKnobsStyle: return NameTable{{0, "Default"}, {1, "Black"}};
        case kSkinBarStyle: return NameTable{{0, "Flat"}, {1, "Black"}, {2, "White"}};
        case kChannelsOrder: return NameTable{{0, "1..16"}, {1, "9..16, 1..8"}};
        case kMuteSyncMode: return NameTable{{0, "Default"}, {1, "Beat Sync"}, {2, "Bar Sync"}, {3, "Pattern Sync"}};
        case kBarSelectorModel: return NameTable{{0, "4-Bar"}, {1, "8-Bar"}};
        case kTapOrLoop: return NameTable{{0, "Tap"}, {1, "Loop"}};
        case kLaunchpadEnabled: return NameTable{{0, "Disabled"}, {1, "Enabled"}};
        case kLaunchpadArpX: return NameTable{{0, "Time"}, {1, "Arp Mode"}};
        case kLaunchpadArpY: return NameTable{{0, "Note Gate"}, {1, "Octaves"}};
        // Plain switches share one pair of names, so a new on/off setting needs just a label in
        // this group.
        case kPatternLock:
        case kBackgroundMode:
        case kVirtualMidiIn:
        case kVirtualMidiOut:
        case kChainMode:
        case kTempoLock:
        case kShowPadLabels:
        case kSkinScreenGloss:
        case kMidiThru:
        case kLaunchpadScreenSaver:
        case kLaunchpadHints: return NameTable{{0, "Off"}, {1, "On"}};
        default: return valuesForParameter(number, 0);  // the names both builds share
    }
}

}  // namespace tonvaro
