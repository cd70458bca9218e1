#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/QBParam.h"
#include "engine/core/global_settings.h"
#include "engine/core/one_part_param.h"
#include "engine/core/pattern_parameters.h"
#include "platform/rt.h"

namespace tonvaro {

// The typed field of a record that a parameter row drives.
using ParameterField =
    std::variant<std::monostate, float one_part_param::*, int32_t one_part_param::*, uint32_t one_part_param::*,
                 Relaxed<int32_t> one_part_param::*, float pattern_parameters::*, int32_t pattern_parameters::*, float global_settings::*,
                 int32_t global_settings::*>;

inline constexpr int32_t kFloat = 0;
inline constexpr int32_t kInteger = 1;

// How the settings screen shows a global parameter.
enum DisplayKind : int32_t { kDisplaySwitch = 0, kDisplayList = 1, kDisplayNumber = 2 };

// One row of a parameter table.
struct one_parameter {
    int32_t number = 0;  // address; the bare number 1-48 for part parameters; 0 in an empty slot
    char key[5] = {};    // stored key, 3 (part) or 4 (pattern, global) characters
    ParameterField field;
    int32_t kind = kFloat;  // kFloat or kInteger (integer fields receive the value truncated toward zero)
    float min = 0, max = 0, def = 0;
    float step = 0;      // change per detent of the data knob
    float fineStep = 0;  // change per detent with Shift held
    char name[20] = {};
    int32_t displayKind = 0;  // global rows only
};

std::span<const one_parameter> QBPartParameterList();     // 48 rows
TONVARO_RT std::span<const one_parameter> QBPatternParameterList();  // 22 rows
std::span<const one_parameter> QBGlobalParameterList();   // 57 slots: 47 rows, then 10 empty

// Lookups; each returns null when nothing matches.
TONVARO_RT const one_parameter* parameterByNumber(QBParam address);
TONVARO_RT const one_parameter* partParameterByNumber(int32_t number);
TONVARO_RT const one_parameter* patternParameterByNumber(int32_t address);
TONVARO_RT const one_parameter* globalParameterByNumber(int32_t address);
const one_parameter* partParameterByKey(std::string_view key);
const one_parameter* patternParameterByKey(std::string_view key);

// (x - min) / (max - min), clamped to 0..1.
TONVARO_RT float plainToNormalized(const one_parameter& row, float x);
// min + x × (max - min), not clamped.
TONVARO_RT float normalizedToPlain(const one_parameter& row, float x);

// Writes `value` into the row's typed field of the record (integer fields
// truncate toward zero). Returns false when the row drives a field of another
// record.
TONVARO_RT bool writeParameterField(const one_parameter& row, one_part_param& part, float value);
TONVARO_RT bool writeParameterField(const one_parameter& row, pattern_parameters& pattern, float value);
TONVARO_RT bool writeParameterField(const one_parameter& row, global_settings& globals, float value);

// Reads the row's typed field as a float; empty for a field of another record.
std::optional<float> readParameterField(const one_parameter& row, const one_part_param& part);
std::optional<float> readParameterField(const one_parameter& row, const pattern_parameters& pattern);
std::optional<float> readParameterField(const one_parameter& row, const global_settings& globals);

// Display names of the 83 synthesizer part types 0-82.
const std::map<int32_t, std::string>& synthNames();

}  // namespace tonvaro
