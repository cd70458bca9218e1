#include "panel/controls/SkinColors.h"

#include <gtest/gtest.h>

#include "engine/core/global_settings.h"

namespace tonvaro {
namespace {

global_settings skin(int hue, int saturation, int brightness, int texture) {
    global_settings g;
    g.SSkinH = hue, g.SSkinS = saturation, g.SSkinB = brightness, g.SSkinTexture = texture;
    return g;
}

void expectColor(const sg::Color& actual, double r, double g, double b) {
    EXPECT_NEAR(actual.r, r, 1e-5);
    EXPECT_NEAR(actual.g, g, 1e-5);
    EXPECT_NEAR(actual.b, b, 1e-5);
    EXPECT_EQ(actual.a, 1);
}

TEST(SkinColorsTest, GreyPanelTurnsLightJustAboveHalfBrightness) {
    struct Case {
        int brightness, texture;
        bool dark;
    };
    // L = 0.5 at brightness 50; 0.51 is the limit. Textures darken the
    // panel as seen by L (× 0.6 for texture 1).
    for (const Case c : {Case{50, 0, true}, Case{52, 0, false}, Case{100, 0, false}, Case{80, 1, true},
                         Case{90, 1, false}, Case{60, 2, true}, Case{70, 2, false}}) {
        const PanelColors colors = panelColors(skin(0, 0, c.brightness, c.texture));
        EXPECT_EQ(colors.dark, c.dark) << c.brightness << " texture " << c.texture;
        EXPECT_EQ(colors.text, c.dark ? sg::Color::white() : sg::Color::black());
        EXPECT_STREQ(colors.titleFrame, c.dark ? "vqtitle.png" : "vqtitle-black.png");
    }
    EXPECT_NEAR(perceivedBrightness({0.5, 0.5, 0.5, 1}), 0.5, 1e-6);
}

TEST(SkinColorsTest, PanelPartsShareHueAndSaturationAtTheirOwnBrightness) {
    // Hue 120 (pure green at full saturation) makes every value easy to read.
    const PanelColors c = panelColors(skin(120, 100, 50, 4));
    expectColor(c.panel, 0, 0.5, 0);
    expectColor(c.padBar, 0, 0.16, 0);
    expectColor(c.touchPadBand, 0, 0.2, 0);
    expectColor(c.scroller, 0, 0.65 * 0.5, 0);
    // 0.9 × saturation: the other components rise by a tenth of the value.
    const double mixerValue = 0.65 * 0.7 * 0.5;
    expectColor(c.mixerBacking, 0.1 * mixerValue, mixerValue, 0.1 * mixerValue);
    expectColor(c.barBody, 0, 1, 0);
}

TEST(SkinColorsTest, TextureFactors) {
    const std::pair<int, float> cases[] = {{0, 1}, {1, 0.6f}, {2, 0.8f}, {3, 0.6f}, {4, 0.65f}, {5, 1}, {-1, 1}};
    for (const auto& [texture, factor] : cases) EXPECT_EQ(textureColorFactor(texture), factor) << texture;
}

TEST(SkinColorsTest, TheMixerGradientDarkensDownwardAndWithTheTexture) {
    // A white metallic body: value 0.8 after the texture, 0.95 and 0.4 of it.
    const MixerGradient grey = mixerGradient(skin(0, 0, 100, 2));
    expectColor(grey.start, 0.76, 0.76, 0.76);
    expectColor(grey.end, 0.32, 0.32, 0.32);
    // A saturated red keeps its hue, a little less saturated at the foot.
    const MixerGradient red = mixerGradient(skin(0, 100, 100, 0));
    expectColor(red.start, 0.95, 0.95 * 0.05, 0.95 * 0.05);
    expectColor(red.end, 0.4, 0.4 * 0.1, 0.4 * 0.1);
}

TEST(SkinColorsTest, EnvelopeAndFilterKnobsTakeTheScreenHuesAccent) {
    expectColor(knobAccentColor(0), 1, 0.31, 0.31);
    expectColor(knobAccentColor(240), 0.31, 0.31, 1);
    for (QBParam p = 0; p < 64; ++p)
        EXPECT_EQ(takesKnobAccent(p), (p >= 7 && p <= 10) || (p >= 12 && p <= 14)) << p;
    // Pattern and global parameters whose low bits match do not.
    EXPECT_FALSE(takesKnobAccent(kPatternParamBase + 7));
    EXPECT_FALSE(takesKnobAccent(kGlobalParamBase + 12));
}

}  // namespace
}  // namespace tonvaro
