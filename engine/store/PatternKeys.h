#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/one_note.h"
#include "engine/store/NoteDataPacking.h"

namespace tonvaro::patternkeys {

// The key scheme of a pattern dictionary as the saver writes it and the
// loader reads it: part items begin with a part digit ("0"-"9", "A"-"F"),
// part automation with a part letter ("a"-"p"), and a part's steps are
// stored column by column under the part digit, 'z' (format 2) or 'n'
// (format 1) and a two-letter column name ("0zN0", "FzVL").

char partDigit(int part);
char partLetter(int part);
// The part (or slice) a digit names, or none.
std::optional<int> partOfDigit(char digit);
std::optional<int> partOfLetter(char letter);

// part digit + suffix, e.g. itemKey(3, "smp") is "3smp".
std::string itemKey(int part, std::string_view suffix);
// Whether a key has "smp" right after its part digit (a part's sample digest).
bool isSampleKey(std::string_view key);

enum class StepField : uint8_t { Note0, Note1, Note2, Note3, Velocity, TimeShift, Length, Stroke, Condition, Slice,
                                 ConditionByte };

struct StepColumn {
    std::string_view name;  // "N0", "VL", ...
    StepField field;
    ColumnWidth width;
    uint16_t defaultValue;  // also the fill of steps a stored column leaves out
};

// The ten columns the saver writes, in the order it writes them.
std::span<const StepColumn> savedStepColumns();
// A column the loader reads: the ten above and "RN" (older files: the
// condition as a signed byte). Null for any other name.
const StepColumn* stepColumnNamed(std::string_view name);

// The value a step holds in a column, in the column's width.
uint16_t columnValue(const one_note& step, StepField field);
// Stores a column value read from a file into a step, held to the ranges a
// step can play: a note slot with a note (0-127) also switches the step on.
void applyColumnValue(one_note& step, StepField field, uint16_t value);

}  // namespace tonvaro::patternkeys
