/*
 * Decides what else has to happen when a parameter is changed on the screen. An address leads to
 * an effect, through a switch for part parameters and through one table for pattern and global
 * ones. The effect may lead on to a panel refresh, and the same table row may name the settings
 * field that takes the value. The caller stores the value in that field before it runs the panel
 * refresh, since the panel reads it from there.
 */
#include "panel/ScreenParameterEffects.h"

#include <array>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBParam.h"
#include "engine/core/global_settings.h"

namespace tonvaro {
namespace {

using E = ScreenParameterEffect;

// The field is a pointer to member, so the table can be built at compile time and applied to
// whichever global_settings object the caller passes.
struct EffectRow {
    int32_t address;
    E effect;
    int32_t global_settings::* field;  // null: nothing stored here
};

// Pattern and global addresses; part parameters are looked up by number.
constexpr std::array kEffects{
    EffectRow{kPatternKey, E::WriteAtOnceAndRelabelPads, nullptr},
    EffectRow{kPatternScale, E::WriteAtOnceAndRelabelPads, nullptr},
    EffectRow{kChordSet, E::WriteAtOnceAndRelabelPads, nullptr},
    EffectRow{kPatternBeat, E::RhythmBase, nullptr},
    EffectRow{kAnimation, E::Animation, &global_settings::SAnimation},
    EffectRow{kPatternLock, E::PatternLock, nullptr},
    EffectRow{kMidiKnobMode, E::MidiKnobMode, nullptr},
    EffectRow{kShowPadLabels, E::PadLabels, &global_settings::SPadLabels},
    EffectRow{kChannelsOrder, E::ChannelsOrder, &global_settings::SMixerOrder},
    EffectRow{kBarSelectorModel, E::BarSelectorModel, &global_settings::SBarSelector},
    EffectRow{kTapOrLoop, E::TapOrLoop, &global_settings::STapOrLoop},
    EffectRow{kSkinHue, E::SkinColor, &global_settings::SSkinH},
    EffectRow{kSkinBrightness, E::SkinColor, &global_settings::SSkinB},
    EffectRow{kSkinSaturation, E::SkinColor, &global_settings::SSkinS},
    EffectRow{kSkinTexture, E::SkinTexture, &global_settings::SSkinTexture},
    EffectRow{kSkinPadStyle, E::PadStyle, &global_settings::SSkinPads},
    EffectRow{kSkinButtonsStyle, E::ButtonsStyle, &global_settings::SSkinButtons},
    EffectRow{kSkinFontStyle, E::FontStyle, &global_settings::SSkinFont},
    EffectRow{kSkinScreenHue, E::ScreenHue, &global_settings::SSkinScreenHue},
    EffectRow{kSkinScreenSaturation, E::ScreenHue, &global_settings::SSkinScreenSat},
    EffectRow{kSkinTouchPadStyle, E::TouchPadStyle, &global_settings::SSkinPad},
    EffectRow{kSkinKnobsStyle, E::KnobsStyle, &global_settings::SSkinKnobs},
    EffectRow{kSkinBarStyle, E::BarSelStyle, &global_settings::SSkinBarStyle},
    EffectRow{kSkinPreset, E::SkinPreset, nullptr},
};

// Works on the parameter number within a part, so one case serves that parameter in every part.
E partEffect(int32_t number) {
    switch (number) {
    case kPartMicroScale:
    case kPartMicroRootKey:
    case kPartMicroRootNote: return E::WriteAtOnceAndRelabelPads;
    case kPartRepitch:
    case kPartLoop:
    case kPartReverse: return E::SetThroughPanelAndShowPart;
    case kPartEditKnobs: return E::EditKnobs;
    case kPartColor: return E::PartColor;
    default: return E::None;
    }
}

// Returns the first row with the address, so an address should stand in the table once. A null
// result means that the address has neither an effect nor a field here.
const EffectRow* rowFor(int32_t address) {
    for (const EffectRow& row : kEffects)
        if (row.address == address) return &row;
    return nullptr;
}

}  // namespace

ScreenParameterEffect screenParameterEffect(int32_t address) {
    // Addresses from 0 up to kPatternParamBase belong to the parts and are reduced to their number
    // first; the others, negative ones included, go to the table.
    if (address >= 0 && address < int32_t(kPatternParamBase)) return partEffect(partParamNumber(QBParam(address)));
    const EffectRow* row = rowFor(address);
    return row ? row->effect : E::None;
}

std::optional<PanelEffect> panelEffectOf(ScreenParameterEffect effect) {
    using P = PanelEffect;
    // Hue, brightness and saturation share SkinColor and so lead to the same refresh. FontStyle,
    // ScreenHue and KnobsStyle have a settings field but no refresh here, so a stored value does
    // not imply a panel effect. A new effect without a case of its own silently ends in the
    // default.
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

// Looked up by address and not by effect, because several addresses can share an effect and still
// store in different fields: the hue goes to SSkinH, the saturation to SSkinS. The pointer leads
// into the caller's object and is valid only as long as that object. Part addresses have no row
// and give null.
int32_t* screenGlobalField(global_settings& globals, int32_t address) {
    const EffectRow* row = rowFor(address);
    return row && row->field ? &(globals.*row->field) : nullptr;
}

}  // namespace tonvaro
