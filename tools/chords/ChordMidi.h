#pragma once

#include <cstdint>
#include <vector>

#include "tools/chords/ChordScales.h"

namespace tonvaro::chords {

// A Standard MIDI File (format 0, one track) in the event form of the pads'
// chord reader: every event four bytes with a one-byte delta time. Per scale
// group a marker with its name, then its 96 entries (row by row, entry by
// entry) as note-ons 0 ticks apart, closed by their note-offs a quarter note
// later. Each group is transposed so that all its notes lie in 0..127; its
// first note is keyboard key 0, the note every value is read relative to.
// Throws std::invalid_argument when the groups cannot be written that way.
std::vector<uint8_t> chordsMidiFile(const std::vector<ScaleGroup>& groups);

}  // namespace tonvaro::chords
