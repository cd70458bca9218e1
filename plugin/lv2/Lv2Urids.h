#pragma once

#include <cstdint>

#include <lv2/urid/urid.h>

namespace tonvaro::lv2 {

// The URIs the plug-in reads and writes, mapped once through the host's map.
struct Lv2Urids {
    explicit Lv2Urids(const LV2_URID_Map& map);

    uint32_t atomSequence, atomObject, atomBlank, atomFrameTime;
    uint32_t atomFloat, atomDouble, atomInt, atomLong, atomString;
    uint32_t midiEvent;
    uint32_t timePosition, timeBar, timeBarBeat, timeBeatsPerBar, timeBeatUnit;
    uint32_t timeBeatsPerMinute, timeSpeed, timeFrame;
    uint32_t unitState;
};

}  // namespace tonvaro::lv2
