/*
 * Converts a hue, saturation and value to red, green and blue by finding the sixth of the colour
 * circle the hue falls in and blending within it.
 */
#include "panel/controls/HsvColor.h"

#include <cmath>

namespace tonvaro {

RgbComponents hsvToRgb(float hue, float saturation, float value) {
    if (saturation == 0) return {value, value, value};
    // Hue is an angle: 360 is red again, and so is -360.
    float angle = std::isfinite(hue) ? std::fmod(hue, 360.0f) : 0.0f;
    if (angle < 0) angle += 360.0f;
    float f = angle / 60.0f;
    const int sector = int(std::floor(f));
    f -= float(sector);
    const float p = value * (1 - saturation);
    // Hue 90 at full saturation and value gives sector 1 and f 0.5, so q is 0.5 and the result
    // {0.5, 1, 0}.
    const float q = value * (1 - saturation * f);
    const float t = value * (1 - saturation * (1 - f));
    switch (sector) {
        case 0: return {value, t, p};
        case 1: return {q, value, p};
        case 2: return {p, value, t};
        case 3: return {p, q, value};
        case 4: return {t, p, value};
        default: return {value, p, q};
    }
}

}  // namespace tonvaro
