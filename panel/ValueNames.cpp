#include "panel/ValueNames.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBMFX.h"
#include "engine/render/QBSFX.h"
#include "panel/MenuNumbers.h"
#include "panel/SkinPresets.h"

namespace tonvaro {
namespace {

constexpr int32_t kBusCount = 8;

using KeyName = std::function<std::string(int32_t key)>;

NameTable namesFor(int32_t first, int32_t last, const KeyName& name) {
    NameTable names;
    for (int32_t key = first; key <= last; ++key) names.emplace(key, name(key));
    return names;
}

// Keys over the parameter table's range, read now so the names follow the table.
NameTable namesOverTable(QBParam address, const KeyName& name) {
    const one_parameter* row = parameterByNumber(address);
    if (!row) return {};
    return namesFor(int32_t(row->min), int32_t(row->max), name);
}

NameTable fixedNames(std::initializer_list<const char*> texts, int32_t first = 0) {
    NameTable names;
    for (const char* text : texts) names.emplace(first++, text);
    return names;
}

std::string numberText(int32_t key) { return std::to_string(key); }

template <typename Names>
std::string nameOrNumber(const Names& names, int32_t key) {
    // A key beyond the list, or one whose name is empty, shows its number.
    if (key < 0 || size_t(key) >= std::size(names) || std::string_view(names[size_t(key)]).empty())
        return numberText(key);
    return std::string(names[size_t(key)]);
}

KeyName fromList(const std::vector<std::string>& names) {
    return [&names](int32_t key) { return nameOrNumber(names, key); };
}

NameTable offOn() { return fixedNames({"Off", "On"}); }

// Bus 0 is the master output; the others are numbered from 2 as the host shows them.
std::string busName(int32_t bus) { return bus == 0 ? std::string("Master") : "Bus " + std::to_string(bus + 1); }

NameTable groupNames(QBParam address) {
    NameTable names = namesOverTable(address, numberText);
    names[0] = "None";
    return names;
}

std::string beatsName(int32_t key) {
    if (key < 0 || key > 30) return numberText(key);
    return std::to_string(1 << key) + " beats";
}

// The name of 38 follows what the part plays: an oscillator or instrument, a
// wavetable, or a sample.
NameTable oscControlNames(int32_t partType) {
    const bool oscillatorOrInstrument = partType < 256 || (partType >> 8) == 0x80;
    if (oscillatorOrInstrument) return fixedNames({"Osc Edit"});
    if (partType == 0xFF00) return fixedNames({"Wavetable"});
    return fixedNames({"Distortion", "Sample"});
}

std::string microtonalName(int32_t key) {
    const one_microtonal& scale = QBDSP::microtonals[size_t(key - 1)];
    std::string name(scale.name, strnlen(scale.name, sizeof scale.name));
    return name.empty() ? numberText(key) : name;
}

NameTable tuningNames() {
    const int32_t count = std::clamp(int32_t(QBDSP::microtonalsMax), 0, int32_t(std::size(QBDSP::microtonals)));
    NameTable names = namesFor(1, count, microtonalName);
    names.emplace(0, "Standard");
    return names;
}

// C-1 for 0, C4 for 60, G9 for 127.
std::string midiKeyName(int32_t key) { return noteNames()[size_t(key % 12)] + std::to_string(key / 12 - 1); }

// "1 bar " keeps a blank where the plural has its "s", so the texts align.
std::string lengthName(int32_t bars) { return std::to_string(bars) + (bars == 1 ? " bar " : " bars"); }

std::optional<NameTable> partNames(int32_t number, int32_t partType) {
    const QBParam address = QBParam(number);
    switch (number) {
        case 26: return namesOverTable(address, fromList(colorNames()));
        case 32: return fixedNames({"Smooth", "Stepped"});
        case 33:
        case 34: return groupNames(address);
        case 35: return namesOverTable(address, beatsName);
        case 36:
        case 39: return offOn();
        case 37: return fixedNames({"Off", "Loop", "One-Shot"});
        case 38: return oscControlNames(partType);
        case 40: return namesOverTable(address, fromList(QBDSP::grooves_n));
        case 44: return fixedNames({"Off", "Vertical", "Radial"});
        case 46: return tuningNames();
        case 47:
        case 48: return namesFor(0, 127, midiKeyName);
        default: return std::nullopt;
    }
}

std::optional<NameTable> patternNames(QBParam address) {
    switch (address) {
        case 1025: return namesOverTable(address, [](int32_t key) { return nameOrNumber(mfxNames, key); });
        case 1030: return namesOverTable(address, [](int32_t key) { return nameOrNumber(sfxNames, key); });
        case 1033: return namesOverTable(address, lengthName);
        case 1034: return namesOverTable(address, fromList(keyNames()));
        case 1035:
            return namesOverTable(address, [](int32_t key) {
                const std::string* name = nameForValue(scaleNames(), key);
                return name ? *name : numberText(key);
            });
        case 1036: return fixedNames({"16", "32", "16-Triplet", "32-Triplet"});
        case 1037: return namesFor(1, 5, [](int32_t key) { return "Set " + std::to_string(key); });
        case 1041: return fixedNames({"Up", "Down", "Up/Dn", "Up/Dn2", "Random", "Trigger"});
        case 1042:
        case 1043: return fixedNames({"1", "2", "3", "4"}, 1);
        default: return std::nullopt;
    }
}

std::string skinPresetName(int32_t key) {
    const SkinPreset& preset = skinPresets()[size_t(key)];
    return std::string(preset.name, strnlen(preset.name, sizeof preset.name));
}

std::optional<NameTable> globalNames(QBParam address) {
    switch (address) {
        case 2048:
        case 2068:
        case 2073: return offOn();
        case 2051: return fixedNames({"Off", "Note Start", "Start+End"});
        case 2063: return fixedNames({"Poly", "Omni"});
        case 2064: return fixedNames({"Jump", "Catch"});
        case 2089:
            return namesFor(0, kSkinPresetCount - 1, skinPresetName);
        case 2097:
        case 2098: return fixedNames({"Momentary", "Toggle"});
        case 2099: return fixedNames({"Don't use", "Autodetect", "Binary Offset", "2's Complement"});
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<NameTable> valuesForParameter(QBParam address, int32_t currentPartType) {
    if (address == QBParam(kOutputTo)) return namesFor(0, kBusCount - 1, busName);
    if (isActionCode(int32_t(address))) return std::nullopt;
    switch (paramClass(address)) {
        case ParamClass::Part: return partNames(partParamNumber(address), currentPartType);
        case ParamClass::Pattern: return patternNames(address);
        case ParamClass::Global: return globalNames(address);
        case ParamClass::None: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tonvaro
