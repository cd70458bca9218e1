#pragma once

#include <cstdint>

#include "engine/core/QBParam.h"
#include "platform/sg/Color.h"

namespace tonvaro {

struct global_settings;

// Hue in degrees, saturation and value 0..1, as an opaque colour.
sg::Color hsvColor(float hue, float saturation, float value);

// How much a background texture darkens the panel colour: 0.6, 0.8, 0.6 and
// 0.65 for textures 1 to 4, 1 for the plain panel and any other value.
float textureColorFactor(int32_t texture);

// Perceived brightness sqrt(0.241 R² + 0.691 G² + 0.068 B²).
float perceivedBrightness(const sg::Color& color);

// The colours of the panel for the current skin settings.
struct PanelColors {
    sg::Color panel;         // top, middle and bottom panels
    sg::Color padBar;        // the bars between the pad rows
    sg::Color touchPadBand;  // the touch pad's caption band ("tpad")
    sg::Color scroller;
    sg::Color mixerBacking;  // mixer strips and master section
    sg::Color barBody;       // the bar selector's body
    bool dark;               // a dark panel takes white text, a light one black
    sg::Color text;
    const char* titleFrame;
};

PanelColors panelColors(const global_settings& settings);

// The app's mixer strips and master section shade from the start colour
// at the top to the end colour at the bottom.
struct MixerGradient {
    sg::Color start, end;
};
MixerGradient mixerGradient(const global_settings& settings);

// The colour of the envelope and filter knobs and the send knobs: the
// screen hue, saturation 0.69, full value.
sg::Color knobAccentColor(int32_t screenHue);

// Whether a knob bound to this number takes the accent colour: part
// parameters 7 to 10 (envelope) and 12 to 14 (filter).
bool takesKnobAccent(QBParam parameter);

}  // namespace tonvaro
