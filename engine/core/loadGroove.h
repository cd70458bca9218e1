#pragma once

#include <cstdint>
#include <span>

namespace tonvaro {

// Reads one groove template, a Standard MIDI File image in the strict little
// layout the groove files use, into row `index` of QBDSP::grooves_t (timing
// deviation of the n-th note-on from step n, in steps) and QBDSP::grooves_v
// (its velocity / 127). A row with exactly 16 or 32 notes is repeated to 64.
// Safe on any input: an index outside 0..39, data without the "MThd"/"MTrk"
// layout or a zero division leave the tables as they were; a truncated file
// stops reading where its data ends. Main thread, while nothing renders.
void loadGroove(std::span<const uint8_t> data, int index);

}  // namespace tonvaro
