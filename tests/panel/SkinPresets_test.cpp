#include "panel/SkinPresets.h"

#include <gtest/gtest.h>

#include <string>

namespace tonvaro {
namespace {

TEST(SkinPresetsTest, NamesInListOrderEndingWithTheCustomSkin) {
    const char* names[] = {"Default",   "Classic",   "Wet Asphalt", "Jet Black", "Aqua",      "Laser Blue",
                           "Venus",     "Moon",      "Mars",        "Jupiter",   "Saturn",    "Neptune",
                           "Pluto",     "Milky Way", "Nautic",      "Vintage",   "Red Wood",  "Khaki",
                           "Ink Jet",   "Twilight",  "Raspberry",   "Emerald",   "Chocolate", "Granat",
                           "Pink Candy", "Blue Box", "Red Box",     "Grey Box",  "White Box", "Custom..."};
    ASSERT_EQ(skinPresets().size(), std::size(names));
    for (size_t i = 0; i < skinPresets().size(); ++i) EXPECT_EQ(std::string(skinPresets()[i].name), names[i]) << i;
    EXPECT_EQ(std::string(skinPresets()[kCustomSkinPreset].name), "Custom...");
}

TEST(SkinPresetsTest, RowsKeepTheColumnOrder) {
    // Rows whose values differ column by column catch a swapped column.
    const SkinPreset& laserBlue = skinPresets()[5];
    EXPECT_EQ((std::array{laserBlue.hue, laserBlue.saturation, laserBlue.brightness, laserBlue.texture,
                          laserBlue.screenHue, laserBlue.screenSaturation, laserBlue.buttons, laserBlue.knobs,
                          laserBlue.pads, laserBlue.touchPad, laserBlue.font, laserBlue.gloss, laserBlue.barStyle}),
              (std::array{205, 100, 92, 4, 195, 60, 0, 1, 1, 1, 3, 1, 2}));
    const SkinPreset& pinkCandy = skinPresets()[24];
    EXPECT_EQ((std::array{pinkCandy.hue, pinkCandy.saturation, pinkCandy.brightness, pinkCandy.texture,
                          pinkCandy.screenHue, pinkCandy.screenSaturation, pinkCandy.buttons, pinkCandy.knobs,
                          pinkCandy.pads, pinkCandy.touchPad, pinkCandy.font, pinkCandy.gloss, pinkCandy.barStyle}),
              (std::array{325, 70, 80, 0, 119, 56, 1, 0, 1, 1, 1, 1, 0}));
}

TEST(SkinPresetsTest, IndexOutsideTheTableHasNoPreset) {
    EXPECT_EQ(skinPreset(0), &skinPresets()[0]);
    EXPECT_EQ(skinPreset(29), &skinPresets()[29]);
    for (int index : {-1, 30, 1000}) EXPECT_EQ(skinPreset(index), nullptr) << index;
}

}  // namespace
}  // namespace tonvaro
