#pragma once

#include <array>
#include <optional>
#include <string>

#include "panel/PadModes.h"

namespace tonvaro {

class PadPress;

// What the pads and mode buttons show, as data for each build to draw.

// A pad face: its part colour (1..9) and whether it is lit.
struct PadFace {
    int color = 0;
    bool lit = false;
    bool operator==(const PadFace&) const = default;
};

// A mode button: its value (0 dark, 1 lit) and blink (0 none, 1 fast, 2
// slow) with the mask it blinks.
struct ButtonLight {
    int value = 0;
    int blinkMode = 0;
    int blinkMask = 0;
    bool operator==(const ButtonLight&) const = default;
};

// The panel's state the lights depend on besides the pads and the engine.
struct PadView {
    bool stepEditorOpen = false;
    // Frames at 60 a second: pending mutes and the edited step blink with
    // its bit 3.
    int frameCount = 0;
};

std::array<PadFace, kPadCount> padFaces(const PadPress& pads, const PadView& view);
// In padmode::kButtonModes order: MUTE, TRIGGER, SEQ, KEYS, CHORDS, JUMP, ERASE, SLICE.
std::array<ButtonLight, 8> modeButtonLights(const PadPress& pads, const PadView& view);
// The pads' small lights: the play cursor, sounding parts, the edited step.
std::array<bool, kPadCount> padCursors(const PadPress& pads, const PadView& view);

// Key labels in keyboard and chords mode ("C 4", "D m " …, "---" for a key
// that plays nothing); none in other modes.
std::optional<std::array<std::string, kPadCount>> keyLabels(const PadPress& pads);

// Part labels in mute, trigger and erase mode with Show Pad Labels on (upper
// case with font style 0); an empty text keeps the pad's text. None: hidden.
std::optional<std::array<std::string, kPadCount>> padLabels(const PadPress& pads);

}  // namespace tonvaro
