/*
 * Builds the tables that turn a list parameter's values into display names, afresh on each call.
 * valuesForParameter sorts the address into part, pattern or global, and the switch for that class
 * picks a source: a fixed list, a name for each value in the parameter table's range, or a name
 * computed from the value. No table at all means that the parameter has no value names, which
 * differs from an empty table, the result when the parameter table has no row for the address.
 */
#include "panel/ValueNames.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBMFX.h"
#include "engine/render/QBSFX.h"
#include "panel/MenuNumbers.h"
#include "panel/SkinPresets.h"

namespace tonvaro {
namespace {

// The bus keys run from 0 to 7, shown as "Master" and then "Bus 2" to "Bus 8".
constexpr int32_t kBusCount = 8;

using KeyName = std::function<std::string(int32_t key)>;

// Both ends are included; a `last` below `first` gives an empty table, which tuningNames relies on
// when there are no scales.
NameTable namesFor(int32_t first, int32_t last, const KeyName& name) {
    NameTable names;
    for (int32_t key = first; key <= last; ++key) names.emplace(key, name(key));
    return names;
}

// Keys over the parameter table's range, read now so the names follow the table.
NameTable namesOverTable(QBParam address, const KeyName& name) {
    // The row's limits are cut to whole numbers, as the names are keyed by integers.
    const one_parameter* row = parameterByNumber(address);
    if (!row) return {};
    return namesFor(int32_t(row->min), int32_t(row->max), name);
}

// Keys count up from `first` in the order of the texts, so reordering a list changes which value
// each name stands for.
NameTable fixedNames(std::initializer_list<const char*> texts, int32_t first = 0) {
    NameTable names;
    for (const char* text : texts) names.emplace(first++, text);
    return names;
}

std::string numberText(int32_t key) { return std::to_string(key); }

// A template so that it takes both vectors of strings and plain arrays: std::size and the
// string_view conversion work on either.
template <typename Names>
std::string nameOrNumber(const Names& names, int32_t key) {
    // A key beyond the list, or one whose name is empty, shows its number.
    if (key < 0 || size_t(key) >= std::size(names) || std::string_view(names[size_t(key)]).empty())
        return numberText(key);
    return std::string(names[size_t(key)]);
}

KeyName fromList(const std::vector<std::string>& names) {
    // The list is captured by reference, so the returned function must not outlive it. The callers
    // here use it up within the same expression, which is long enough even for a temporary list.
    return [&names](int32_t key) { return nameOrNumber(names, key); };
}

NameTable offOn() { return fixedNames({"Off", "On"}); }

// Bus 0 is the master output; the others are numbered from 2 as the host shows them.
std::string busName(int32_t bus) { return bus == 0 ? std::string("Master") : "Bus " + std::to_string(bus + 1); }

NameTable groupNames(QBParam address) {
    NameTable names = namesOverTable(address, numberText);
    // Replaces the "0" that numberText made, so a range of 0 to 3 reads None, 1, 2, 3.
    names[0] = "None";
    return names;
}

std::string beatsName(int32_t key) {
    // Beyond 30 the shift below would leave the positive range of a 32-bit int. Key 0 gives "1
    // beats", key 3 gives "8 beats".
    if (key < 0 || key > 30) return numberText(key);
    return std::to_string(1 << key) + " beats";
}

// The name of "Edit knobs" follows what the part plays: an oscillator or instrument, a
// wavetable, or a sample.
NameTable oscControlNames(int32_t partType) {
    // Types below the first bank sample are oscillators; instruments are tested separately because
    // their types are not below that limit. Whatever is neither of these nor the wavetable type
    // counts as a sample.
    const bool oscillatorOrInstrument = partType < kFirstBankSampleType || isBankInstrumentType(partType);
    if (oscillatorOrInstrument) return fixedNames({"Osc Edit"});
    if (partType == kWavetablePartType) return fixedNames({"Wavetable"});
    return fixedNames({"Distortion", "Sample"});
}

std::string microtonalName(int32_t key) {
    // Keys start at 1 because 0 is taken by "Standard", so key 1 reads entry 0. The key must lie
    // within the count that tuningNames has clamped.
    const one_microtonal& scale = QBDSP::microtonals[size_t(key - 1)];
    // strnlen stops at the field's size, so a name that fills the field without a terminating zero
    // is still read correctly.
    std::string name(scale.name, strnlen(scale.name, sizeof scale.name));
    return name.empty() ? numberText(key) : name;
}

NameTable tuningNames() {
    // Limits the loaded count to the array's size, so microtonalName cannot index past its end.
    // With a count of 0 only "Standard" remains.
    const int32_t count = std::clamp(int32_t(QBDSP::microtonalsMax), 0, int32_t(std::size(QBDSP::microtonals)));
    NameTable names = namesFor(1, count, microtonalName);
    names.emplace(0, "Standard");
    return names;
}

// C-1 for 0, C4 for 60, G9 for 127.
std::string midiKeyName(int32_t key) { return noteNames()[size_t(key % 12)] + std::to_string(key / 12 - 1); }

// "1 bar " keeps a blank where the plural has its "s", so the texts align.
std::string lengthName(int32_t bars) { return std::to_string(bars) + (bars == 1 ? " bar " : " bars"); }

// `partType` matters for the edit knobs only; all other numbers give the same names whatever the
// part plays.
std::optional<NameTable> partNames(int32_t number, int32_t partType) {
    const QBParam address = QBParam(number);
    switch (number) {
        case kPartColor: return namesOverTable(address, fromList(colorNames()));
        case kPartAutoType: return fixedNames({"Smooth", "Stepped"});
        case kPartMuteGroup:
        case kPartExclusiveGroup: return groupNames(address);
        case kPartBeats: return namesOverTable(address, beatsName);
        case kPartRepitch:
        case kPartReverse: return offOn();
        case kPartLoop: return fixedNames({"Off", "Loop", "One-Shot"});
        case kPartEditKnobs: return oscControlNames(partType);
        case kPartGroove: return namesOverTable(address, fromList(QBDSP::grooves_n));
        case kPartPadVelocity: return fixedNames({"Off", "Vertical", "Radial"});
        case kPartMicroScale: return tuningNames();
        case kPartMicroRootKey:
        // The full MIDI key range is fixed here and not taken from the parameter table.
        case kPartMicroRootNote: return namesFor(0, 127, midiKeyName);
        default: return std::nullopt;
    }
}

std::optional<NameTable> patternNames(QBParam address) {
    switch (address) {
        case kMfxType: return namesOverTable(address, [](int32_t key) { return nameOrNumber(mfxNames, key); });
        case kSendFxType: return namesOverTable(address, [](int32_t key) { return nameOrNumber(sfxNames, key); });
        case kPatternLength: return namesOverTable(address, lengthName);
        case kPatternKey: return namesOverTable(address, fromList(keyNames()));
        case kPatternScale:
            // Scales are looked up by value and not by position in the list, so a value without an
            // entry falls back to its number.
            return namesOverTable(address, [](int32_t key) {
                const std::string* name = nameForValue(scaleNames(), key);
                return name ? *name : numberText(key);
            });
        case kPatternBeat: return fixedNames({"16", "32", "16-Triplet", "32-Triplet"});
        // These keys start at 1, so value 1 reads "Set 1"; there is no name for 0.
        case kChordSet: return namesFor(1, 5, [](int32_t key) { return "Set " + std::to_string(key); });
        case kArpMode: return fixedNames({"Up", "Down", "Up/Dn", "Up/Dn2", "Random", "Trigger"});
        case kArpOctave:
        // The list starts at key 1, so here the text equals the value; with the default start,
        // value 1 would read "2".
        case kArpRepeat: return fixedNames({"1", "2", "3", "4"}, 1);
        default: return std::nullopt;
    }
}

std::string skinPresetName(int32_t key) {
    // The key is used unchecked, so callers must stay within 0 to kSkinPresetCount - 1, as
    // globalNames does.
    const SkinPreset& preset = skinPresets()[size_t(key)];
    return std::string(preset.name, strnlen(preset.name, sizeof preset.name));
}

std::optional<NameTable> globalNames(QBParam address) {
    switch (address) {
        case kMasterLimiter:
        case kIaaHostSync:
        case kFollowCursor: return offOn();
        case kQuantizeRecord: return fixedNames({"Off", "Note Start", "Start+End"});
        case kMidiInMode: return fixedNames({"Poly", "Omni"});
        case kMidiKnobMode: return fixedNames({"Jump", "Catch"});
        case kSkinPreset:
            return namesFor(0, kSkinPresetCount - 1, skinPresetName);
        case kLearnMutes:
        case kLearnButtons: return fixedNames({"Momentary", "Toggle"});
        case kRelativeMidi: return fixedNames({"Don't use", "Autodetect", "Binary Offset", "2's Complement"});
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<NameTable> valuesForParameter(QBParam address, int32_t currentPartType) {
    // Must come before the action code test, which would otherwise turn this address away without
    // names.
    if (address == QBParam(kOutputTo)) return namesFor(0, kBusCount - 1, busName);
    if (isActionCode(int32_t(address))) return std::nullopt;
    switch (paramClass(address)) {
        // Reducing the address to its parameter number makes the names the same for every part.
        case ParamClass::Part: return partNames(partParamNumber(address), currentPartType);
        case ParamClass::Pattern: return patternNames(address);
        case ParamClass::Global: return globalNames(address);
        case ParamClass::None: return std::nullopt;
    }
    // Reached only if paramClass returns something outside its enumerators; it keeps every path
    // returning a value.
    return std::nullopt;
}

}  // namespace tonvaro
