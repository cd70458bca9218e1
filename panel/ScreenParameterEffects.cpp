#include "panel/ScreenParameterEffects.h"

#include <array>

#include "engine/core/global_settings.h"

namespace tonvaro {
namespace {

using E = ScreenParameterEffect;

struct EffectRow {
    int32_t address;
    E effect;
    int32_t global_settings::* field;  // null: nothing stored here
};

// Pattern and global addresses; part parameters are looked up by number.
constexpr std::array kEffects{
    EffectRow{1034, E::WriteAtOnceAndRelabelPads, nullptr},
    EffectRow{1035, E::WriteAtOnceAndRelabelPads, nullptr},
    EffectRow{1037, E::WriteAtOnceAndRelabelPads, nullptr},
    EffectRow{1036, E::RhythmBase, nullptr},
    EffectRow{2049, E::Animation, &global_settings::SAnimation},
    EffectRow{2052, E::PatternLock, nullptr},
    EffectRow{2064, E::MidiKnobMode, nullptr},
    EffectRow{2075, E::PadLabels, &global_settings::SPadLabels},
    EffectRow{2090, E::ChannelsOrder, &global_settings::SMixerOrder},
    EffectRow{2094, E::BarSelectorModel, &global_settings::SBarSelector},
    EffectRow{2095, E::TapOrLoop, &global_settings::STapOrLoop},
    EffectRow{2076, E::SkinColor, &global_settings::SSkinH},
    EffectRow{2077, E::SkinColor, &global_settings::SSkinB},
    EffectRow{2078, E::SkinColor, &global_settings::SSkinS},
    EffectRow{2079, E::SkinTexture, &global_settings::SSkinTexture},
    EffectRow{2080, E::PadStyle, &global_settings::SSkinPads},
    EffectRow{2081, E::ButtonsStyle, &global_settings::SSkinButtons},
    EffectRow{2082, E::FontStyle, &global_settings::SSkinFont},
    EffectRow{2083, E::ScreenHue, &global_settings::SSkinScreenHue},
    EffectRow{2084, E::ScreenHue, &global_settings::SSkinScreenSat},
    EffectRow{2085, E::TouchPadStyle, &global_settings::SSkinPad},
    EffectRow{2086, E::KnobsStyle, &global_settings::SSkinKnobs},
    EffectRow{2088, E::BarSelStyle, &global_settings::SSkinBarStyle},
    EffectRow{2089, E::SkinPreset, nullptr},
};

E partEffect(int32_t number) {
    switch (number) {
    case 46: case 47: case 48: return E::WriteAtOnceAndRelabelPads;
    case 36: case 37: case 39: return E::SetThroughPanelAndShowPart;
    case 38: return E::EditKnobs;
    case 26: return E::PartColor;
    default: return E::None;
    }
}

const EffectRow* rowFor(int32_t address) {
    for (const EffectRow& row : kEffects)
        if (row.address == address) return &row;
    return nullptr;
}

}  // namespace

ScreenParameterEffect screenParameterEffect(int32_t address) {
    if (address >= 0 && address < 1024) return partEffect(address & 63);
    const EffectRow* row = rowFor(address);
    return row ? row->effect : E::None;
}

std::optional<PanelEffect> panelEffectOf(ScreenParameterEffect effect) {
    using P = PanelEffect;
    switch (effect) {
    case E::Animation: return P::FixPartInfoLabel;
    case E::PadLabels: return P::DisplayPadLabels;
    case E::ChannelsOrder: return P::RedrawMixer;
    case E::BarSelectorModel: return P::SetBarModel;
    case E::TapOrLoop: return P::ChangeTapOrLoop;
    case E::SkinColor: return P::ChangeBackgroundColor;
    case E::SkinTexture: return P::ChangeBackgroundTexture;
    case E::PadStyle: return P::ChangePadStyle;
    case E::ButtonsStyle: return P::ChangeButtonsStyle;
    case E::TouchPadStyle: return P::TouchPadSetSkin;
    case E::BarSelStyle: return P::SetBarButtonStyle;
    default: return std::nullopt;
    }
}

int32_t* screenGlobalField(global_settings& globals, int32_t address) {
    const EffectRow* row = rowFor(address);
    return row && row->field ? &(globals.*row->field) : nullptr;
}

}  // namespace tonvaro
