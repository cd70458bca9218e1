#pragma once

#include <cstdint>
#include <string>

namespace tonvaro {

// Where the mixer strips stand and what their bus buttons say, the same in
// both front panels.

// The strip pitch, in points.
inline constexpr double kMixerStripPitch = 38;

// The x of part `part`'s strip: with the swapped Channels Order, parts 8 to
// 15 stand left of parts 0 to 7.
double mixerStripX(int32_t part, bool swappedOrder);

// A strip's bus button for output bus `bus` (0 the main output).
struct BusButtonFace {
    std::string text;  // "MASTER", or the bus number counted from 1
    double fontSize;   // the number is larger than the word
    bool lit;          // lit while the part leaves the main output
};
BusButtonFace busButtonFace(int32_t bus);

}  // namespace tonvaro
