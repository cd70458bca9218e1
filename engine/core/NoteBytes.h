#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/one_note.h"

namespace tonvaro {

// Raw byte forms of steps and slices as they are stored in part, bar and undo
// dictionaries. Reading checks the size: a block of the wrong length is refused.
std::vector<uint8_t> notesToBytes(std::span<const one_note> notes);
bool notesFromBytes(std::span<const uint8_t> bytes, std::span<one_note> notes);

std::vector<uint8_t> slicesToBytes(std::span<const one_slice> slices);
bool slicesFromBytes(std::span<const uint8_t> bytes, std::span<one_slice> slices);

}  // namespace tonvaro
