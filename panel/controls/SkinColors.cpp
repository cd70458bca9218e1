/*
 * Turns the skin settings into the colours the panel is drawn with. Hue is used as stored, while
 * saturation and brightness are stored as percentages and divided by 100 before hsvColor makes an
 * opaque colour of them. The texture's factor darkens some of the surfaces and also weighs in the
 * choice between white and black text. Nothing is kept between calls, so a changed setting shows
 * once the colours are asked for again.
 */
#include "panel/controls/SkinColors.h"

#include <cmath>

#include "engine/core/global_settings.h"
#include "panel/controls/HsvColor.h"

namespace tonvaro {

namespace {

// Below this perceived brightness the panel counts as dark.
constexpr float kDarkPanelLimit = 0.51f;

}  // namespace

sg::Color hsvColor(float hue, float saturation, float value) {
    const RgbComponents c = hsvToRgb(hue, saturation, value);
    return {c.red, c.green, c.blue, 1};
}

float textureColorFactor(int32_t texture) {
    switch (texture) {
        case 1: return 0.6f;
        case 2: return 0.8f;
        case 3: return 0.6f;
        case 4: return 0.65f;
        default: return 1;
    }
}

float perceivedBrightness(const sg::Color& c) {
    return std::sqrt(float(0.241 * c.r * c.r + 0.691 * c.g * c.g + 0.068 * c.b * c.b));
}

PanelColors panelColors(const global_settings& settings) {
    const float h = float(settings.SSkinH);
    const float s = float(settings.SSkinS) / 100;
    const float v = float(settings.SSkinB) / 100;
    const float f = textureColorFactor(settings.SSkinTexture);

    PanelColors colors{};
    colors.panel = hsvColor(h, s, v);
    colors.padBar = hsvColor(h, s, 0.16f);
    colors.touchPadBand = hsvColor(h, s, 0.2f);
    colors.scroller = hsvColor(h, s, f * v);
    colors.mixerBacking = hsvColor(h, 0.9f * s, f * 0.7f * v);
    colors.barBody = hsvColor(h, s, 1.0f);
    // colors.panel leaves the texture out, so its factor is applied here. A white skin under
    // texture 1 gives 0.6, above the limit, and takes black text; a grey at 80 percent gives 0.48
    // and takes white.
    colors.dark = perceivedBrightness(colors.panel) * f < kDarkPanelLimit;
    colors.text = colors.dark ? sg::Color::white() : sg::Color::black();
    colors.titleFrame = colors.dark ? "vqtitle.png" : "vqtitle-black.png";
    return colors;
}

MixerGradient mixerGradient(const global_settings& settings) {
    const float h = float(settings.SSkinH);
    const float s = float(settings.SSkinS) / 100;
    // The factor is folded into v so both ends darken together: full brightness with texture 2
    // gives values of 0.76 and 0.32.
    const float v = float(settings.SSkinB) / 100 * textureColorFactor(settings.SSkinTexture);
    return {hsvColor(h, 0.95f * s, 0.95f * v), hsvColor(h, 0.9f * s, 0.4f * v)};
}

sg::Color knobAccentColor(int32_t screenHue) { return hsvColor(float(screenHue), 0.69f, 1.0f); }

bool takesKnobAccent(QBParam parameter) {
    if (paramClass(parameter) != ParamClass::Part) return false;
    switch (partParamNumber(parameter)) {
        case 7: case 8: case 9: case 10: case 12: case 13: case 14: return true;
        default: return false;
    }
}

}  // namespace tonvaro
