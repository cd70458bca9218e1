#pragma once

#include <cstdint>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParam.h"
#include "engine/core/global_settings.h"

namespace tonvaro {

// The user's own skin (preset 29) as both front panels store it in the
// shared options: each value's key, its engine field, and the value a
// missing key gives; beside it the skin setting it stands for, by field and
// by global parameter (whose range it shares).
struct CustomSkinSetting {
    const char* key;
    int32_t QBDSP::*field;
    int32_t absent;
    int32_t global_settings::*setting;
    QBParam parameter;
};

inline constexpr CustomSkinSetting kCustomSkinSettings[] = {
    {"SkinB", &QBDSP::CustomSSkinB, 70, &global_settings::SSkinB, kSkinBrightness},
    {"SkinH", &QBDSP::CustomSSkinH, 215, &global_settings::SSkinH, kSkinHue},
    {"SkinS", &QBDSP::CustomSSkinS, 38, &global_settings::SSkinS, kSkinSaturation},
    {"SkinButtons", &QBDSP::CustomSSkinButtons, 0, &global_settings::SSkinButtons, kSkinButtonsStyle},
    {"SkinKnobs", &QBDSP::CustomSSkinKnobs, 0, &global_settings::SSkinKnobs, kSkinKnobsStyle},
    {"SkinPads", &QBDSP::CustomSSkinPads, 0, &global_settings::SSkinPads, kSkinPadStyle},
    {"SkinPad", &QBDSP::CustomSSkinPad, 0, &global_settings::SSkinPad, kSkinTouchPadStyle},
    {"SkinTex", &QBDSP::CustomSSkinTexture, 1, &global_settings::SSkinTexture, kSkinTexture},
    {"SkinFont", &QBDSP::CustomSSkinFont, 0, &global_settings::SSkinFont, kSkinFontStyle},
    {"SkinScreenHue", &QBDSP::CustomSSkinScreenHue, 200, &global_settings::SSkinScreenHue, kSkinScreenHue},
    {"SkinScreenSat", &QBDSP::CustomSSkinScreenSat, 50, &global_settings::SSkinScreenSat, kSkinScreenSaturation},
    {"SkinGlow", &QBDSP::CustomSSkinGlow, 1, &global_settings::SSkinGlow, kSkinScreenGloss},
    {"SkinBarStyle", &QBDSP::CustomSSkinBarStyle, 1, &global_settings::SSkinBarStyle, kSkinBarStyle},
};

}  // namespace tonvaro
