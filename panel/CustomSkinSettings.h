#pragma once

#include <cstdint>

#include "engine/core/QBDSP.h"

namespace tonvaro {

// The user's own skin (preset 29) as both front panels store it in the
// shared options: each value's key, its engine field, and the value a
// missing key gives.
struct CustomSkinSetting {
    const char* key;
    int32_t QBDSP::*field;
    int32_t absent;
};

inline constexpr CustomSkinSetting kCustomSkinSettings[] = {
    {"SkinB", &QBDSP::CustomSSkinB, 70},
    {"SkinH", &QBDSP::CustomSSkinH, 215},
    {"SkinS", &QBDSP::CustomSSkinS, 38},
    {"SkinButtons", &QBDSP::CustomSSkinButtons, 0},
    {"SkinKnobs", &QBDSP::CustomSSkinKnobs, 0},
    {"SkinPads", &QBDSP::CustomSSkinPads, 0},
    {"SkinPad", &QBDSP::CustomSSkinPad, 0},
    {"SkinTex", &QBDSP::CustomSSkinTexture, 1},
    {"SkinFont", &QBDSP::CustomSSkinFont, 0},
    {"SkinScreenHue", &QBDSP::CustomSSkinScreenHue, 200},
    {"SkinScreenSat", &QBDSP::CustomSSkinScreenSat, 50},
    {"SkinGlow", &QBDSP::CustomSSkinGlow, 1},
    {"SkinBarStyle", &QBDSP::CustomSSkinBarStyle, 1},
};

}  // namespace tonvaro
