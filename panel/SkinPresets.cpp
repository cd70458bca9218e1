/*
 * Holds the skin table as compile-time data and gives it out whole or by row. A preset's number is
 * its row index, so moving or inserting a row changes which skin a stored number brings up. The
 * last row carries only a name and zeros and is there to make its number valid; code that copies
 * values has to treat it apart. A name can have at most 15 characters, as its ending zero must fit
 * too.
 */
#include "panel/SkinPresets.h"

#include <cstddef>

namespace tonvaro {

namespace {

// name, hue, sat, bright, texture, screen hue, screen sat, buttons, knobs,
// pads, touch pad, font, gloss, bar
constexpr std::array<SkinPreset, kSkinPresetCount> kSkinPresets{{
    {"Default", 200, 44, 28, 0, 190, 0, 0, 1, 1, 1, 4, 1, 0},
    {"Classic", 205, 80, 45, 0, 200, 40, 0, 0, 0, 0, 2, 1, 1},
    {"Wet Asphalt", 220, 10, 22, 0, 202, 40, 0, 1, 1, 1, 4, 0, 0},
    {"Jet Black", 0, 0, 13, 0, 0, 0, 0, 1, 0, 1, 3, 0, 0},
    {"Aqua", 210, 18, 81, 0, 190, 40, 1, 1, 1, 1, 3, 1, 2},
    {"Laser Blue", 205, 100, 92, 4, 195, 60, 0, 1, 1, 1, 3, 1, 2},
    {"Venus", 45, 77, 100, 0, 60, 50, 1, 1, 1, 0, 3, 0, 1},
    {"Moon", 215, 0, 50, 1, 210, 0, 0, 1, 0, 0, 4, 1, 0},
    {"Mars", 0, 70, 70, 2, 200, 50, 0, 0, 1, 0, 4, 1, 2},
    {"Jupiter", 20, 84, 79, 0, 52, 44, 1, 0, 0, 1, 3, 1, 2},
    {"Saturn", 190, 10, 79, 0, 188, 0, 1, 0, 1, 1, 2, 0, 2},
    {"Neptune", 220, 50, 25, 0, 220, 20, 1, 1, 0, 1, 3, 0, 0},
    {"Pluto", 30, 30, 60, 2, 43, 50, 0, 0, 0, 0, 2, 1, 0},
    {"Milky Way", 60, 20, 75, 0, 55, 20, 1, 0, 1, 1, 2, 0, 1},
    {"Nautic", 213, 71, 62, 1, 70, 50, 1, 1, 1, 1, 4, 0, 1},
    {"Vintage", 30, 36, 78, 3, 200, 50, 0, 0, 0, 0, 2, 1, 1},
    {"Red Wood", 10, 62, 79, 3, 60, 50, 0, 0, 1, 0, 2, 1, 1},
    {"Khaki", 80, 50, 50, 2, 70, 45, 0, 1, 0, 0, 2, 0, 0},
    {"Ink Jet", 245, 53, 39, 0, 60, 50, 0, 1, 1, 1, 4, 1, 1},
    {"Twilight", 220, 70, 32, 0, 190, 40, 0, 1, 0, 1, 3, 0, 0},
    {"Raspberry", 349, 65, 90, 4, 180, 40, 0, 1, 1, 0, 1, 0, 0},
    {"Emerald", 149, 90, 37, 1, 150, 90, 0, 1, 0, 1, 4, 0, 0},
    {"Chocolate", 20, 60, 35, 2, 30, 50, 0, 1, 1, 0, 2, 0, 2},
    {"Granat", 0, 80, 70, 0, 0, 0, 0, 1, 0, 0, 3, 1, 2},
    {"Pink Candy", 325, 70, 80, 0, 119, 56, 1, 0, 1, 1, 1, 1, 0},
    {"Blue Box", 200, 100, 60, 0, 200, 0, 1, 1, 0, 1, 2, 1, 2},
    {"Red Box", 0, 70, 90, 0, 0, 0, 1, 1, 0, 1, 2, 1, 0},
    {"Grey Box", 0, 0, 35, 2, 0, 0, 1, 1, 1, 0, 2, 1, 0},
    {"White Box", 0, 0, 100, 0, 190, 0, 1, 0, 1, 0, 2, 1, 2},
    {"Custom...", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

}  // namespace

// Gives the table itself, not a copy; it has static storage, so the reference stays valid as long
// as the program runs.
const std::array<SkinPreset, kSkinPresetCount>& skinPresets() { return kSkinPresets; }

const SkinPreset* skinPreset(int index) {
    // Tested while the index is still signed: the cast below would turn -1 into a huge number, and
    // the array does not check its index.
    if (index < 0 || index >= kSkinPresetCount) return nullptr;
    return &kSkinPresets[std::size_t(index)];
}

}  // namespace tonvaro
