#pragma once

#include <cstdint>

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
    {"SkinB", &QBDSP::CustomSSkinB, 70, &global_settings::SSkinB, 2077},
    {"SkinH", &QBDSP::CustomSSkinH, 215, &global_settings::SSkinH, 2076},
    {"SkinS", &QBDSP::CustomSSkinS, 38, &global_settings::SSkinS, 2078},
    {"SkinButtons", &QBDSP::CustomSSkinButtons, 0, &global_settings::SSkinButtons, 2081},
    {"SkinKnobs", &QBDSP::CustomSSkinKnobs, 0, &global_settings::SSkinKnobs, 2086},
    {"SkinPads", &QBDSP::CustomSSkinPads, 0, &global_settings::SSkinPads, 2080},
    {"SkinPad", &QBDSP::CustomSSkinPad, 0, &global_settings::SSkinPad, 2085},
    {"SkinTex", &QBDSP::CustomSSkinTexture, 1, &global_settings::SSkinTexture, 2079},
    {"SkinFont", &QBDSP::CustomSSkinFont, 0, &global_settings::SSkinFont, 2082},
    {"SkinScreenHue", &QBDSP::CustomSSkinScreenHue, 200, &global_settings::SSkinScreenHue, 2083},
    {"SkinScreenSat", &QBDSP::CustomSSkinScreenSat, 50, &global_settings::SSkinScreenSat, 2084},
    {"SkinGlow", &QBDSP::CustomSSkinGlow, 1, &global_settings::SSkinGlow, 2087},
    {"SkinBarStyle", &QBDSP::CustomSSkinBarStyle, 1, &global_settings::SSkinBarStyle, 2088},
};

}  // namespace tonvaro
