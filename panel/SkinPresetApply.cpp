#include "panel/SkinPresetApply.h"

#include <array>
#include <utility>

#include "engine/core/QBDSP.h"
#include "panel/SkinPresets.h"

namespace tonvaro {

namespace {

SkinPreset customSkin(const QBDSP& e) {
    return {"Custom...",         e.CustomSSkinH,    e.CustomSSkinS,     e.CustomSSkinB,
            e.CustomSSkinTexture, e.CustomSSkinScreenHue, e.CustomSSkinScreenSat, e.CustomSSkinButtons,
            e.CustomSSkinKnobs,  e.CustomSSkinPads, e.CustomSSkinPad,   e.CustomSSkinFont,
            e.CustomSSkinGlow,   e.CustomSSkinBarStyle};
}

void copySkinValues(const SkinPreset& row, global_settings& g) {
    g.SSkinH = row.hue;
    g.SSkinS = row.saturation;
    g.SSkinB = row.brightness;
    g.SSkinTexture = row.texture;
    g.SSkinScreenHue = row.screenHue;
    g.SSkinScreenSat = row.screenSaturation;
    g.SSkinButtons = row.buttons;
    g.SSkinKnobs = row.knobs;
    g.SSkinPads = row.pads;
    g.SSkinPad = row.touchPad;
    g.SSkinFont = row.font;
    g.SSkinGlow = row.gloss;
    g.SSkinBarStyle = row.barStyle;
}

}  // namespace

bool copySkinPreset(QBDSP& engine, int preset) {
    const SkinPreset* row = skinPreset(preset);
    if (!row) return false;
    engine.globals.SSkinPreset = preset;
    copySkinValues(preset == kCustomSkinPreset ? customSkin(engine) : *row, engine.globals);
    return true;
}

void storeSkinSettings(QBDSP& engine) {
    const global_settings& g = engine.globals;
    const std::array<std::pair<QBParam, int32_t>, 14> values{{
        {2089, g.SSkinPreset},
        {2076, g.SSkinH},
        {2077, g.SSkinB},
        {2078, g.SSkinS},
        {2085, g.SSkinPad},
        {2080, g.SSkinPads},
        {2081, g.SSkinButtons},
        {2086, g.SSkinKnobs},
        {2079, g.SSkinTexture},
        {2083, g.SSkinScreenHue},
        {2084, g.SSkinScreenSat},
        {2082, g.SSkinFont},
        {2087, g.SSkinGlow},
        {2088, g.SSkinBarStyle},
    }};
    for (const auto& [address, value] : values) engine.safeSetParameter(address, float(value));
}

}  // namespace tonvaro
