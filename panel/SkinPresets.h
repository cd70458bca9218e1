#pragma once

#include <array>
#include <cstdint>

namespace tonvaro {

// One row of the skin preset table: a name and the 13 skin values in the
// table's column order.
struct SkinPreset {
    char name[16];
    int32_t hue, saturation, brightness, texture, screenHue, screenSaturation, buttons, knobs, pads, touchPad,
            font, gloss, barStyle;
};

static_assert(sizeof(SkinPreset) == 68);

constexpr int kSkinPresetCount = 30;
// The last preset stands for the user's own skin: it has no values of its
// own and applying it takes the engine's custom skin values.
constexpr int kCustomSkinPreset = 29;

// The 30 presets the screen lists as the values of the Skin setting (2089).
const std::array<SkinPreset, kSkinPresetCount>& skinPresets();

// The preset of an index, or null outside 0..29.
const SkinPreset* skinPreset(int index);

}  // namespace tonvaro
