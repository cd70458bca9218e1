#include "app/ui/settings/AppSettingRows.h"

#include <array>
#include <string>

#include "panel/ValueNames.h"

namespace tonvaro {
namespace {

using G = global_settings;

const std::array<one_parameter, 8> kAppRows = {{
    {2053, "SBUF", &G::SBufferSize, kInteger, 0.0f, 4.0f, 0.0f, 1.0f, 1.0f, "Buffer Size", kDisplayList},
    {2054, "SRAT", &G::SSampleRate, kInteger, 32000.0f, 96000.0f, 48000.0f, 1.0f, 1.0f, "Sample Rate", kDisplayList},
    {2056, "SBGM", &G::SBackgroundMode, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Background mode", kDisplaySwitch},
    {2057, "SBGT", &G::SBackgroundTimer, kInteger, 0.0f, 3.0f, 1.0f, 1.0f, 1.0f, "Background timer", kDisplayList},
    {2058, "SVMI", &G::SVirtualMidiIn, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "Virtual Midi In", kDisplaySwitch},
    {2059, "SVMO", &G::SVirtualMidiOut, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Virtual Midi Out", kDisplaySwitch},
    {2069, "SMCS", &G::SMidiClockSync, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Midi Clock", kDisplaySwitch},
    {2070, "SMCL", &G::SMidiClockInLatency, kFloat, -0.3f, 0.3f, 0.0f, 0.001f, 0.0001f, "Midi Clock Latency",
     kDisplayNumber},
}};

}  // namespace

const one_parameter* settingRow(int32_t number) {
    if (const one_parameter* row = globalParameterByNumber(number)) return row;
    for (const one_parameter& row : kAppRows) {
        if (row.number == number) return &row;
    }
    return nullptr;
}

std::optional<NameTable> settingValueNames(int32_t number) {
    switch (number) {
        case 2049: return NameTable{{0, "None"}, {1, "Oscillogram"}, {2, "Channels"}, {3, "Chan & Osc"}};
        case 2050: return NameTable{{0, "Off"}, {1, "REC 0"}, {2, "REC 1"}, {3, "REC 2"}, {4, "Always On"}};
        case 2053: return NameTable{{0, "Optimal"}, {1, "128"}, {2, "256"}, {3, "512"}, {4, "1024"}};
        case 2054: return NameTable{{32000, "32000 Hz"}, {44100, "44100 Hz"}, {48000, "48000 Hz"}};
        case 2055: return NameTable{{1, "1 Oct"}, {2, "2 Oct"}, {3, "3 Oct"}, {4, "4 Oct"}};
        case 2057: return NameTable{{0, "Off"}, {1, "10 min"}, {2, "20 min"}, {3, "30 min"}};
        case 2062: return NameTable{{0, "Light"}, {1, "Normal"}, {2, "Heavy"}, {3, "Const 96"}};
        case 2065: {
            NameTable channels{{0, "Any"}};
            for (int channel = 1; channel <= 16; ++channel) channels.emplace(channel, std::to_string(channel));
            return channels;
        }
        case 2066: return NameTable{{0, "No"}, {1, "Yes"}};
        case 2067: return NameTable{{0, "16 bit"}, {1, "24 bit"}, {2, "32 bit"}};
        case 2068:
        case 2069: return NameTable{{0, "Disabled"}, {1, "Allowed"}};
        case 2071: return NameTable{{0, "Peak"}, {1, "RMS"}, {2, "RMS+Peak"}};
        case 2072: return NameTable{{0, "1 x 256"}, {1, "2 x 128"}, {2, "4 x 64"}, {3, "8 x 32"}, {4, "16 x 16"}};
        case 2079: return NameTable{{0, "None"}, {1, "Plastic"}, {2, "Metallic"}, {3, "Wooden"}, {4, "Fuzzy"}};
        case 2080: return NameTable{{0, "Dark"}, {1, "Bright"}};
        case 2081: return NameTable{{0, "3d"}, {1, "Flat"}};
        case 2082: return NameTable{{0, "Condensed"}, {1, "Condensed 2"}, {2, "Normal"}, {3, "Tech"}, {4, "Light"}};
        case 2085: return NameTable{{0, "Speaker"}, {1, "Trackpad"}};
        case 2086: return NameTable{{0, "Default"}, {1, "Black"}};
        case 2088: return NameTable{{0, "Flat"}, {1, "Black"}, {2, "White"}};
        case 2090: return NameTable{{0, "1..16"}, {1, "9..16, 1..8"}};
        case 2093: return NameTable{{0, "Default"}, {1, "Beat Sync"}, {2, "Bar Sync"}, {3, "Pattern Sync"}};
        case 2094: return NameTable{{0, "4-Bar"}, {1, "8-Bar"}};
        case 2095: return NameTable{{0, "Tap"}, {1, "Loop"}};
        case 2101: return NameTable{{0, "Disabled"}, {1, "Enabled"}};
        case 2102: return NameTable{{0, "Time"}, {1, "Arp Mode"}};
        case 2103: return NameTable{{0, "Note Gate"}, {1, "Octaves"}};
        case 2052:
        case 2056:
        case 2058:
        case 2059:
        case 2060:
        case 2061:
        case 2075:
        case 2087:
        case 2096:
        case 2100:
        case 2104: return NameTable{{0, "Off"}, {1, "On"}};
        default: return valuesForParameter(number, 0);  // the names both builds share
    }
}

}  // namespace tonvaro
