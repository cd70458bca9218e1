/*
 * Finds the palette entry closest to a colour by comparing squared distances in red, green and
 * blue.
 */
#include "app/export/LiveSetPalette.h"

#include <array>
#include <limits>

namespace tonvaro {

namespace {

struct Rgb {
    int r, g, b;
};

// Fourteen hues in the order the live set numbers them.
constexpr std::array<Rgb, 14> kPalette{{
    {255, 148, 166},
    {255, 165, 41},
    {204, 153, 39},
    {247, 244, 124},
    {191, 251, 0},
    {26, 255, 47},
    {37, 255, 168},
    {92, 255, 232},
    {139, 197, 255},
    {84, 128, 228},
    {146, 167, 255},
    {216, 108, 228},
    {229, 83, 160},
    {255, 255, 255},
}};

}  // namespace

int nearestLiveSetColorIndex(const sg::Color& color) {
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < kPalette.size(); ++i) {
        // The colour's channels, where 1 is full, are scaled to the palette's 0 to 255.
        const double dr = color.r * 255 - kPalette[i].r;
        const double dg = color.g * 255 - kPalette[i].g;
        const double db = color.b * 255 - kPalette[i].b;
        const double distance = dr * dr + dg * dg + db * db;
        // The strict comparison gives a tie to the lower index. White has distance 0 at index 13,
        // the last entry.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

}  // namespace tonvaro
