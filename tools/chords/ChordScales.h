#pragma once

#include <array>
#include <string>
#include <vector>

namespace tonvaro::chords {

inline constexpr int kScales = 36;
inline constexpr int kRows = 6;  // the keyboard layout, then chord sets 1 to 5
inline constexpr int kEntries = 16;
inline constexpr int kVoices = 4;

// One pad entry: 1 to 4 notes in semitones from the scale's first key.
using Chord = std::vector<int>;

// A scale as the pads play it: row 0 holds one note per key (the scale's
// degrees upwards), rows 1 to 5 hold the chord sets.
struct ScaleGroup {
    std::string name;
    std::array<std::array<Chord, kEntries>, kRows> rows;
};

// The 36 scales in the order of the "Pattern scale" parameter.
std::vector<ScaleGroup> allScaleGroups();

}  // namespace tonvaro::chords
