/*
 * Moves the custom skin between the engine's custom fields, its global skin settings and a nested
 * dictionary in the saved settings. All three functions walk the same table of settings, so an
 * entry there is kept, written and read alike.
 */
#include "panel/SkinCustomState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/QBParameters.h"
#include "panel/CustomSkinSettings.h"
#include "panel/SkinPresets.h"

namespace tonvaro {

namespace {

// A stored number within the range of the setting's parameter; none for a
// value that is no finite number.
std::optional<int32_t> storedValue(const plist::Value& value, QBParam parameter) {
    auto number = value.number();
    // Checked before the clamp, which lets NaN through to an integer conversion that is undefined
    // for it.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    const one_parameter* row = parameterByNumber(parameter);
    // A parameter without a row gets the range 0..0, so its value reads as 0.
    const double low = row ? row->min : 0, high = row ? row->max : 0;
    return int32_t(std::clamp(*number, low, high));
}

}  // namespace

void keepCustomSkinEdits(QBDSP& engine) {
    // Without this test, edits made under another preset would overwrite the custom skin.
    if (engine.globals.SSkinPreset != kCustomSkinPreset) return;
    for (const CustomSkinSetting& s : kCustomSkinSettings) engine.*s.field = engine.globals.*s.setting;
}

void writeCustomSkin(const QBDSP& engine, plist::Dictionary& settings) {
    plist::Dictionary skin;
    for (const CustomSkinSetting& s : kCustomSkinSettings) skin[s.key] = engine.*s.field;
    settings[kCustomSkinStateKey] = std::move(skin);
}

bool readCustomSkin(QBDSP& engine, const plist::Dictionary* settings) {
    if (!settings) return false;
    auto stored = settings->find(kCustomSkinStateKey);
    const plist::Dictionary* skin = stored == settings->end() ? nullptr : stored->second.dictionary();
    if (!skin) return false;
    for (const CustomSkinSetting& s : kCustomSkinSettings) {
        auto value = skin->find(s.key);
        if (value == skin->end()) continue;
        if (auto number = storedValue(value->second, s.parameter)) engine.*s.field = *number;
    }
    // True even for an empty stored dictionary that changed no field.
    return true;
}

}  // namespace tonvaro
