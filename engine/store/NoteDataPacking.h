#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/one_note.h"
#include "platform/plist/Value.h"

namespace tonvaro {

// Packed step columns: one value per step (128 steps, 8 bars of 16) for one
// field of the step record or one automation track, stored as the smallest
// of three forms behind a header byte: raw values, (step, value) pairs, or a
// step mask followed by the marked values. Format 1 covers up to 4 bars,
// format 2 up to 8; 16-bit values are little-endian. This is a stored
// format: every build must read the bytes back exactly.

inline constexpr int kColumnSteps = 128;

enum class ColumnWidth : uint8_t { Byte = 1, Word = 2 };

// A column's values; an 8-bit column uses the low byte of each.
using ColumnValues = std::array<uint16_t, kColumnSteps>;

struct UnpackedColumn {
    ColumnWidth width = ColumnWidth::Byte;
    ColumnValues values{};
};

// Packs the first `bars` bars of a column, or gives none when no step differs
// from `defaultValue` (compared in the column's width). With `steps` given, a
// step counts only when it is switched on; steps past the end of `steps`
// count as off. An empty `steps` means every step counts. `bars` is held to
// 1-4 (format 1) or 1-8 (format 2); format 2 also drops trailing bars that
// hold only defaults.
std::optional<plist::Data> packNoteData(const ColumnValues& values, std::span<const one_note> steps, ColumnWidth width,
                                        int bars, uint16_t defaultValue);
std::optional<plist::Data> packNoteData2(const ColumnValues& values, std::span<const one_note> steps,
                                         ColumnWidth width, int bars, uint16_t defaultValue);

// Decodes a column; steps the data does not name hold `fill` (repeated in
// both bytes of a 16-bit value). Format 2 skips a leading 0xFF marker. A
// block that is empty, shorter than its header promises or names a step past
// 127 is refused (none). Bytes after the column are ignored.
std::optional<UnpackedColumn> unpackNoteData(std::span<const uint8_t> data, uint8_t fill);
std::optional<UnpackedColumn> unpackNoteData2(std::span<const uint8_t> data, uint8_t fill);

// An automation track of a pattern with `bars` used bars (held to 1-8):
// format 1 up to 4 bars, else format 2 behind the marker 0xFF. None when no
// step is set.
std::optional<plist::Data> packAutomationTrack(const ColumnValues& steps, int bars);
// Reads either form (told apart by the marker) into 16-bit steps, unset
// steps 0. None for a refused block.
std::optional<ColumnValues> unpackAutomationTrack(std::span<const uint8_t> data);

}  // namespace tonvaro
