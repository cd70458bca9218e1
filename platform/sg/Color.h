#pragma once

#include <algorithm>

namespace tonvaro::sg {

// A colour with straight (not premultiplied) components in 0..1.
struct Color {
    double r = 1;
    double g = 1;
    double b = 1;
    double a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // From 8-bit components, as the widgets write their colours.
    static constexpr Color rgb8(int r, int g, int b, int a = 255) {
        return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }

    // Component-wise linear blend from this colour (t = 0) to the other (t = 1).
    Color mixed(const Color& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }

    friend bool operator==(const Color& x, const Color& y) = default;
};

}  // namespace tonvaro::sg
