/*
 * Applies a skin in two steps that share the engine's global skin fields. copySkinPreset fills
 * those fields from a table row or from the custom values, and storeSkinSettings sends whatever
 * they hold on as parameters. Copying alone sends nothing, so a new preset has to be copied before
 * it is stored.
 */
#include "panel/SkinPresetApply.h"

#include <array>
#include <utility>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "panel/SkinPresets.h"

namespace tonvaro {

namespace {

// The values are matched to SkinPreset's members by position, and all but the name are of one
// type, so a swapped pair would still compile.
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
    // Returns before the first write, so a bad index leaves the preset number and values matching
    // each other.
    if (!row) return false;
    engine.globals.SSkinPreset = preset;
    copySkinValues(preset == kCustomSkinPreset ? customSkin(engine) : *row, engine.globals);
    return true;
}

void storeSkinSettings(QBDSP& engine) {
    const global_settings& g = engine.globals;
    // The values are copied into the array before the first call, so nothing a call does to the
    // globals can alter the later ones.
    const std::array<std::pair<QBParam, int32_t>, 14> values{{
        {kSkinPreset, g.SSkinPreset},
        {kSkinHue, g.SSkinH},
        {kSkinBrightness, g.SSkinB},
        {kSkinSaturation, g.SSkinS},
        {kSkinTouchPadStyle, g.SSkinPad},
        {kSkinPadStyle, g.SSkinPads},
        {kSkinButtonsStyle, g.SSkinButtons},
        {kSkinKnobsStyle, g.SSkinKnobs},
        {kSkinTexture, g.SSkinTexture},
        {kSkinScreenHue, g.SSkinScreenHue},
        {kSkinScreenSaturation, g.SSkinScreenSat},
        {kSkinFontStyle, g.SSkinFont},
        {kSkinScreenGloss, g.SSkinGlow},
        {kSkinBarStyle, g.SSkinBarStyle},
    }};
    for (const auto& [address, value] : values) engine.safeSetParameter(address, float(value));
}

}  // namespace tonvaro
