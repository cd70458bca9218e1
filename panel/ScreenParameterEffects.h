#pragma once

#include <cstdint>
#include <optional>

#include "panel/PanelEffect.h"

namespace tonvaro {

struct global_settings;

// What a parameter change from the screen does besides setting the value.
enum class ScreenParameterEffect {
    None,
    WriteAtOnceAndRelabelPads,  // key, scale, chord set, micro-tuning: the engine at once, the pads relabelled
    SetThroughPanelAndShowPart,  // sample repitch, loop, reverse
    EditKnobs,                   // the edit knobs are reset and renamed
    PartColor,                   // set as a whole number, the part colour redrawn
    RhythmBase,                  // every part's steps per bar follow the beat
    Animation,
    PatternLock,
    MidiKnobMode,  // the learned controller bonds are dropped
    PadLabels,
    ChannelsOrder,
    BarSelectorModel,
    TapOrLoop,
    SkinColor,
    SkinTexture,
    PadStyle,
    ButtonsStyle,
    FontStyle,  // only a different style: one render cycle, then the restyle
    ScreenHue,
    TouchPadStyle,
    KnobsStyle,  // only a different style
    BarSelStyle,
    SkinPreset,  // an open value list is closed and opened again in the new skin
};

// The effect of a change at `address` (part parameters of any part).
ScreenParameterEffect screenParameterEffect(int32_t address);

// What the panel does for an effect that needs nothing of the screen but the
// stored value (pad labels, mixer order, bar selector, 4th button, skin
// colour, texture and styles, and the part info label of Animation); none
// for the effects the screens handle themselves.
std::optional<PanelEffect> panelEffectOf(ScreenParameterEffect effect);

// The global settings field an effect stores the whole-number value in
// before the panel reads it; null for addresses that store none here.
int32_t* screenGlobalField(global_settings& globals, int32_t address);

}  // namespace tonvaro
