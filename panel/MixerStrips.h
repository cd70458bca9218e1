#pragma once

#include <cstdint>
#include <string>

#include "engine/core/global_settings.h"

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

// The skin settings (buttons, knobs and font styles) on a new mixer page:
// its strips, the LIMITER button and the send-effect master knob.
template <typename Strips, typename Button, typename Knob>
void applyMixerSkin(const Strips& strips, Button& limiter, Knob& sendFxMaster, const global_settings& g) {
    for (const auto& strip : strips) {
        strip->setSkin(g.SSkinButtons);
        strip->pan().setSkin(g.SSkinKnobs);
        strip->send().setSkin(g.SSkinKnobs);
        strip->setFontStyle(g.SSkinFont);
    }
    limiter.setSkin(g.SSkinButtons);
    limiter.setFontStyle(g.SSkinFont);
    sendFxMaster.setSkin(g.SSkinKnobs);
}

}  // namespace tonvaro
