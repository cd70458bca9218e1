#include "engine/store/PatternKeys.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tonvaro::patternkeys {

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";

constexpr std::array<StepColumn, 11> kColumns{{
    {"N0", StepField::Note0, ColumnWidth::Byte, 0xFF},
    {"N1", StepField::Note1, ColumnWidth::Byte, 0xFF},
    {"N2", StepField::Note2, ColumnWidth::Byte, 0xFF},
    {"N3", StepField::Note3, ColumnWidth::Byte, 0xFF},
    {"VL", StepField::Velocity, ColumnWidth::Byte, 0},
    {"TS", StepField::TimeShift, ColumnWidth::Byte, 0},
    {"LN", StepField::Length, ColumnWidth::Word, 0},
    {"ST", StepField::Stroke, ColumnWidth::Byte, 0},
    {"CO", StepField::Condition, ColumnWidth::Word, 0},
    {"SL", StepField::Slice, ColumnWidth::Byte, 0},
    {"RN", StepField::ConditionByte, ColumnWidth::Byte, 0},
}};
constexpr std::size_t kSavedColumns = 10;

int noteSlot(StepField field) { return int(field) - int(StepField::Note0); }
bool isNoteSlot(StepField field) { return field <= StepField::Note3; }

// Truncation toward zero, held to the range the column can hold (a value
// past it would otherwise wrap around to a very different one).
int64_t truncatedInto(double x, int64_t low, int64_t high) {
    if (!std::isfinite(x)) return 0;
    return int64_t(std::clamp(std::trunc(x), double(low), double(high)));
}

}  // namespace

char partDigit(int part) { return kDigits[std::size_t(part & 15)]; }

char partLetter(int part) { return char('a' + (part & 15)); }

std::optional<int> partOfDigit(char digit) {
    const auto at = kDigits.find(digit);
    if (at == std::string_view::npos) return std::nullopt;
    return int(at);
}

std::optional<int> partOfLetter(char letter) {
    if (letter < 'a' || letter > 'p') return std::nullopt;
    return letter - 'a';
}

std::string itemKey(int part, std::string_view suffix) {
    std::string key(1, partDigit(part));
    key.append(suffix);
    return key;
}

bool isSampleKey(std::string_view key) { return key.size() >= 4 && key.substr(1, 3) == "smp"; }

std::span<const StepColumn> savedStepColumns() { return std::span(kColumns).first(kSavedColumns); }

const StepColumn* stepColumnNamed(std::string_view name) {
    for (const StepColumn& column : kColumns)
        if (column.name == name) return &column;
    return nullptr;
}

uint16_t columnValue(const one_note& step, StepField field) {
    if (isNoteSlot(field)) return uint8_t(step.midinote[noteSlot(field)]);
    switch (field) {
        case StepField::Velocity: return uint8_t(step.vel);
        case StepField::TimeShift: return uint8_t(truncatedInto(step.shift * 127.0, -128, 127));
        case StepField::Length: return uint16_t(truncatedInto(step.len * 256.0, 0, 0xFFFF));
        case StepField::Stroke: return uint8_t(step.stroke);
        case StepField::Condition: return uint16_t(step.cond);
        case StepField::Slice: return uint8_t(step.slice);
        case StepField::ConditionByte: return uint8_t(step.cond);
        default: return 0;
    }
}

void applyColumnValue(one_note& step, StepField field, uint16_t value) {
    const auto signedByte = int8_t(uint8_t(value));
    if (isNoteSlot(field)) {
        step.midinote[noteSlot(field)] = signedByte >= 0 ? signedByte : int8_t(-1);
        if (signedByte >= 0) step.on = true;
        return;
    }
    switch (field) {
        case StepField::Velocity: step.vel = std::max<int32_t>(signedByte, 0); break;
        // Divided in double precision, so that saving gives back the stored byte.
        case StepField::TimeShift: step.shift = double(signedByte) / 127.0; break;
        case StepField::Length: step.len = double(value) / 256.0; break;
        case StepField::Stroke: step.stroke = signedByte; break;
        case StepField::Condition: step.cond = value; break;
        case StepField::ConditionByte: step.cond = signedByte; break;
        case StepField::Slice: step.slice = signedByte >= 0 && signedByte <= 16 ? signedByte : 0; break;
        default: break;
    }
}

}  // namespace tonvaro::patternkeys
