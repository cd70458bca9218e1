#include "panel/PartLabels.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/render/QBIFX.h"
#include "engine/render/QBMFX.h"
#include "engine/render/QBSFX.h"
#include "engine/store/SampleCache.h"
#include "panel/ItemLists.h"
#include "panel/MenuNumbers.h"
#include "panel/NameTables.h"
#include "panel/ScreenText.h"

namespace tonvaro {
namespace {

int32_t partTypeOf(const QBDSP& engine, int32_t part) {
    const QBParam address = part >= 0 && part <= 15 ? partParamAddress(part, kPartType) : QBParam(kPartType);
    const float value = engine.getParameter(address);
    return std::isfinite(value) ? int32_t(std::clamp(value, -1e9f, 1e9f)) : 0;
}

std::string labelOf(const QBDSP& engine, int32_t part) {
    const one_part_param& record = engine.partRecord(part);
    return textOfNameField(record.label, sizeof record.label);
}

const plist::Value* keyed(const plist::Value& node, std::string_view key) {
    return node.isDictionary() ? node.find(key) : nullptr;
}

std::string nameOf(const plist::Value* node) {
    const plist::Value* name = node ? keyed(*node, "N") : nullptr;
    return name && name->string() ? *name->string() : std::string();
}

const plist::Value* soundGroup(int32_t type) { return keyed(QBDSP::pcmSampleList, std::to_string(type >> 8)); }

std::string instrumentName(int32_t type) {
    const plist::Value* group = soundGroup(type);
    const plist::Value* items = group ? keyed(*group, "I") : nullptr;
    const plist::Array* list = items ? items->array() : nullptr;
    const size_t index = size_t(type & 0xFF);
    return list && index < list->size() ? nameOf(&(*list)[index]) : std::string();
}

std::string sampleFileName(const QBDSP& engine, int32_t part) {
    const one_part_param& record = engine.partRecord(part);
    std::optional<std::string> name;
    if (record.sample && engine.sampleCache) name = engine.sampleCache->getSampleName(record.sample);
    return name && !name->empty() ? *name : std::string("Not found");
}

template <typename Names>
std::string effectName(const Names& names, float value) {
    // A type without a name shows its number; a value that is no number shows 0.
    if (!std::isfinite(value)) return "0";
    if (value < 0 || value >= float(names.size())) return std::to_string(int(std::clamp(value, -1e9f, 1e9f)));
    return std::string(names[size_t(value)]);
}

}  // namespace

std::string shortLabelForPart(const QBDSP& engine, int32_t part) {
    if (std::string label = labelOf(engine, part); !label.empty()) return label;
    const int32_t type = partTypeOf(engine, part);
    if (type == kSamplePartType) return "Sample";
    if (type == kWavetablePartType) return "WTable";
    std::string group = nameOf(soundGroup(type));
    if (!group.empty() && group.back() == 's') group.pop_back();
    return group;
}

std::string mixerStripCaption(const QBDSP& engine, int32_t part) {
    std::string caption = shortLabelForPart(engine, part);
    std::transform(caption.begin(), caption.end(), caption.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return caption;
}

std::string partSoundName(const QBDSP& engine, int32_t part) {
    if (std::string label = labelOf(engine, part); !label.empty()) return label;
    const int32_t type = partTypeOf(engine, part);
    if (type == kSamplePartType) return sampleFileName(engine, part);
    if (type == kWavetablePartType) {
        std::string file = sampleFileName(engine, part);
        if (const size_t dot = file.rfind('.'); dot != std::string::npos && dot > 0 && file != "Not found")
            file.erase(dot);
        return "WT " + file;
    }
    return nameOf(soundGroup(type)) + " / " + instrumentName(type);
}

std::string partHeaderText(int32_t part, const std::string& name) {
    char number[16];
    std::snprintf(number, sizeof number, "%.2d", part + 1);
    return std::string("Part  ") + number + "  :  " + name;
}

std::string partInfoText(const QBDSP& engine) {
    const int32_t k = engine.curPart;
    const auto lookup = [&](const NameTable& names, int32_t number) {
        const float value = engine.getParameter(menuItemAddress(number, k));
        const std::string* name = nameForValue(names, value);
        return name ? *name : std::to_string(int(std::isfinite(value) ? value : 0));
    };
    NameTable effects;
    for (size_t i = 0; i < ifxNames.size(); ++i) effects.emplace(int32_t(i), std::string(ifxNames[i]));
    return "Filter: " + lookup(filterNames(), kPartFilterType) + "\nMod: " + lookup(modulatorNames(), kPartModType) +
           "\nIFX: " + lookup(effects, kPartIfxType);
}

std::string effectsLineText(const QBDSP& engine) {
    return "MFX: " + effectName(mfxNames, engine.getParameter(kMfxType)) +
           "  /  SendFX: " + effectName(sfxNames, engine.getParameter(kSendFxType));
}

std::array<SampleButton, 4> sampleButtons(const QBDSP& engine) {
    const int32_t k = engine.curPart;
    const auto value = [&](int32_t number) { return int32_t(engine.getParameter(menuItemAddress(number, k))); };
    const int32_t type = partTypeOf(engine, k);
    std::array<SampleButton, 4> buttons;
    const bool sampleMode = value(kPartEditKnobs) != 0;
    buttons[0].caption = sampleMode ? "SMPL" : "DIST";
    buttons[1].visible = true;
    buttons[2].visible = sampleMode || type == kSamplePartType;
    buttons[3].visible = type == kSamplePartType;
    const bool repitch = value(kPartRepitch) != 0, reverse = value(kPartReverse) != 0;
    buttons[3] = {repitch ? "\u2713 REPITCH" : "REPITCH", repitch ? 0.9f : 0.25f, buttons[3].visible};
    buttons[1] = {reverse ? "\u2713 REVERSE" : "REVERSE", reverse ? 0.9f : 0.25f, true};
    switch (value(kPartLoop)) {
    case 1: buttons[2] = {"\u2713 LOOP", 0.9f, buttons[2].visible}; break;
    case 2: buttons[2] = {"ONE-SHOT", 0.9f, buttons[2].visible}; break;
    default: buttons[2] = {"LOOP", 0.25f, buttons[2].visible}; break;
    }
    if (type < kFirstBankSampleType || (type & kTypeGroupBits) == kBankInstrumentType)
        buttons[1].visible = buttons[2].visible = false;
    if (type == kWavetablePartType) buttons[1].visible = buttons[2].visible = buttons[3].visible = false;
    buttons[0].visible = type != kWavetablePartType;
    return buttons;
}

}  // namespace tonvaro
