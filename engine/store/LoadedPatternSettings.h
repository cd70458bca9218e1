#pragma once

#include <cstdint>

#include "engine/core/QBParam.h"
#include "engine/core/one_part_param.h"

namespace tonvaro {

class TAVPreset;

// The pattern-level half of a loaded pattern (its name, the pattern
// parameters beginning with "X" and the pattern automation beginning with
// "x"), decoded by the loader on its own thread so that the render thread
// applies it at the switch without allocating or reading the store. Written
// only while duduvaPatternReady is clear; the flag hands it over.
struct LoadedPatternSettings {
    static constexpr int kNameCapacity = 128;  // bytes with the terminator; names hold up to 20 characters
    static constexpr int kTracks = 16;

    // What the switch takes over from the song list for a loaded song
    // position, read by the loader so that the render thread never touches
    // the list. Other codes leave it at its reset values.
    struct SongPosition {
        int32_t pattern = -999;  // the pattern code the position names (-999: none)
        float tempo = 0;         // the song's own tempo, 0 when the pattern's applies
        int32_t positions = 0;   // positions in the song
    };
    SongPosition song;

    bool pending = false;  // loaded and not yet applied
    char name[kNameCapacity] = {};
    float values[kPatternParamCount] = {};  // by row of the pattern table
    uint32_t present = 0;                   // bit i: row i was stored
    int32_t trackCount = 0;
    int32_t trackCodes[kTracks] = {};  // pattern parameter addresses
    uint16_t trackSteps[kTracks][kStepsPerPart] = {};
};

// Decodes the pattern-level items of a stored pattern (none: an empty
// pattern) into `settings` and marks them pending. Main thread.
void stagePatternSettings(LoadedPatternSettings& settings, const TAVPreset* pattern);

}  // namespace tonvaro
