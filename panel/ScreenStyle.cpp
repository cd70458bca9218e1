/*
 * Holds the screen's look as plain calculations: colours from the skin's hue and saturation, fonts
 * and their sizes, the height of value lists and an easing curve. The functions share no changing
 * state, so each can be called on its own and in any order.
 */
#include "panel/ScreenStyle.h"

#include <algorithm>
#include <cmath>

namespace tonvaro {

ScreenRGB hsvToRGB(float hue, float saturation, float value) {
    if (saturation <= 0) return {value, value, value};
    float h = std::fmod(hue, 360.0f);
    // fmod keeps the sign, so a hue of -30 becomes 330, which is sector 5 with f = 0.5.
    if (h < 0) h += 360;
    h /= 60;
    // A tiny negative hue can round to exactly 360 after the addition, which would give sector 6;
    // the limit keeps it in the last one.
    const int sector = std::min(int(h), 5);
    const float f = h - float(sector);
    const float p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    switch (sector) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
    }
}

ScreenColors screenColors(int hue, int saturation) {
    const float h = float(hue);
    return {hsvToRGB(h, float(saturation) / 100, 1), hsvToRGB(h, 0.4081f, 0.2449f), hsvToRGB(h, 0.53f, 0.35f),
            hsvToRGB(h, 0.53f, 0.28f)};
}

ScreenColors initialScreenColors() {
    const auto rgb8 = [](int r, int g, int b) { return ScreenRGB{r / 255.0f, g / 255.0f, b / 255.0f}; };
    return {rgb8(130, 203, 255), rgb8(37, 57, 78), rgb8(37, 57, 78), rgb8(24, 53, 82)};
}

std::optional<ScreenFont> screenFont(int style) {
    static const ScreenFont fonts[] = {
        {"AvenirNextCondensed-Medium", 15, 1, 0, 0}, {"RobotoCondensed-Regular", 14, 1.1, -0.15, -0.3},
        {"HelveticaNeue", 13, 1.1, -0.25, -0.4},    {"TitilliumWeb-Regular", 14, 0.95, -0.05, 0},
        {"HelveticaNeue-Light", 13, 1.1, -0.25, -0.4},
    };
    // The bound has to follow the number of rows in the table above.
    if (style < 0 || style > 4) return std::nullopt;
    return fonts[style];
}

ScreenFontSizes screenFontSizes(int t) { return {t - 3, t - 3, t - 1, t - 1, t + 5, t - 2, t + 1, t}; }

// 21 points per value, with room for at least 4 and at most 7: 2 values give 84, 10 give 147.
float valueTableHeight(int valueCount) { return float(std::min(std::max(valueCount, 4) * 21, 147)); }

float partInfoScaleY(int animation, int skinFont) {
    return animation >= 2 && (skinFont == 0 || skinFont == 3) ? 0.8f : 1.0f;
}

// The divisor makes the curve end at exactly 1; halfway through the time it is already at about
// 0.95.
double screenEaseOut(double t) { return (1 - std::exp(-6 * t)) / (1 - std::exp(-6.0)); }

}  // namespace tonvaro
