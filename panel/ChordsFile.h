#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/core/QBDSP.h"

namespace tonvaro {

// The engine's pad chord table: [scale 0..35][row 0..5][entry 0..15][voice 0..3].
using PadChordTable = decltype(QBDSP::padChordScales);

// Empty voices in the chord file's entries.
inline constexpr int16_t kEmptyChordVoice = -1000;

// Reads a chord file image into `table`: after the first "MTrk" tag and its
// length, four-byte events (delta, status, data 1, data 2) of note-ons (0x90),
// note-offs (0x80, skipped) and meta events (0xFF, type, length, skipped).
// Note-ons fill the voices of the current entry, relative to the first note of
// their scale group; an event 9 ticks or more after the last one closes the
// entry (its unfilled voices -1000). Scale groups follow one another, each
// with its keyboard row and five chord sets. Reading ends at the end of the
// data, at the end of the track, at a status it does not know, at a fifth
// note in one entry or when the table is full; what was read stays, entries
// not reached keep their values. Returns false, leaving the table untouched,
// when there is no track to read.
bool loadChordsFile(PadChordTable& table, std::span<const uint8_t> bytes);

// The same from a file; false when it cannot be read.
bool loadChordsFile(PadChordTable& table, const std::filesystem::path& file);

// The same from the bundle resource "Chords" of type "mid" into the engine's
// `padChordScales`.
bool loadChordsFile(QBDSP& engine);

}  // namespace tonvaro
