// Part presets: a part dictionary reduced to the sound, with a name, from
// the factory list or the user's list, applied to the current part.
#include "engine/core/QBDSP.h"

namespace tonvaro {

namespace {

constexpr int32_t kFactoryCodes = 0xFFFFFF;  // codes above name a factory preset

// Entry (code & 0xFFFF) of the factory letter 'A' + ((code >> 16) & 0xFF), or of the user's list.
const plist::Dictionary* presetForCode(int32_t code) {
    const plist::Value* list = &QBDSP::userPresetList;
    if (code > kFactoryCodes) {
        const char letter[2] = {char('A' + ((code >> 16) & 0xFF)), '\0'};
        list = QBDSP::oscPresetList.find(letter);
    }
    const plist::Array* presets = list ? list->array() : nullptr;
    const auto index = std::size_t(code & 0xFFFF);
    if (!presets || index >= presets->size()) return nullptr;
    return (*presets)[index].dictionary();
}

}  // namespace

void QBDSP::loadPartPreset(int32_t code) {
    const plist::Dictionary* preset = presetForCode(code);
    if (!preset) return;
    currentPartPreset = code;
    const plist::Value* name = preset->count("NAME") ? &preset->at("NAME") : nullptr;
    currentPartPresetName = name && name->string() ? *name->string() : std::string();
    pastePart(*preset, curPart, kPasteSound);
}

}  // namespace tonvaro
