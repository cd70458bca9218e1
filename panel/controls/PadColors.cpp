/*
 * Builds two colour tables from one constant palette, the first with the colours as listed, the
 * second with most of them lifted toward white. Each table is made on the first call of its
 * accessor and then handed out by reference, so callers share one copy.
 */
#include "panel/controls/PadColors.h"


namespace tonvaro {

namespace {

struct PaletteEntry {
    int r, g, b;
    float whiteBrightening;  // 1: the white look keeps the colour
};

constexpr std::array<PaletteEntry, kPadColorCount> kPalette{{
    {50, 50, 50, 1},
    {0, 110, 255, 1.2f},
    {255, 50, 50, 1.4f},
    {151, 50, 255, 1.4f},
    {50, 242, 81, 1.4f},
    {70, 213, 255, 1},
    {255, 255, 70, 1},
    {255, 50, 125, 1.4f},
    {255, 110, 40, 1.4f},
    {255, 255, 255, 1},
}};

// Each channel moved toward white: 1 - (1 - c) / factor.
sg::Color brightened(const sg::Color& c, float factor) {
    // With factor 1.4 a channel at 0.3 becomes 1 - 0.7 / 1.4 = 0.5, while a full channel stays at
    // 1.
    auto lift = [factor](double v) { return 1 - (1 - v) / factor; };
    return {lift(c.r), lift(c.g), lift(c.b), 1};
}

PadColorTable makeTable(bool white) {
    PadColorTable table;
    for (size_t i = 0; i < table.size(); ++i) {
        const PaletteEntry& e = kPalette[i];
        const sg::Color color = sg::Color::rgb8(e.r, e.g, e.b);
        table[i] = white && e.whiteBrightening != 1 ? brightened(color, e.whiteBrightening) : color;
    }
    return table;
}

}  // namespace

const PadColorTable& partColors() {
    static const PadColorTable table = makeTable(false);
    return table;
}

const PadColorTable& padColorsWhite() {
    static const PadColorTable table = makeTable(true);
    return table;
}

}  // namespace tonvaro
