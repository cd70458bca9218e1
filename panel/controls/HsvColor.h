#pragma once

namespace tonvaro {

struct RgbComponents {
    float red, green, blue;
};

// Hue in degrees (any value: it wraps around the circle), saturation and
// value 0..1, to red, green and blue.
RgbComponents hsvToRgb(float hue, float saturation, float value);

}  // namespace tonvaro
