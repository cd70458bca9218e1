#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/one_note.h"
#include "platform/plist/Value.h"

namespace tonvaro {

// Raw blocks of step and slice records as part, bar, undo and host-state
// dictionaries carry them ("Notes", "N%d", "Slices", a pattern's slice
// items). They come from outside: a block is used only when it has exactly
// the expected size, and every record is held to what a step or slice can
// play before the engine sees it.

inline constexpr std::size_t kSlices = 16;
using SliceSet = std::array<one_slice, kSlices>;

// A step as the sequencer may play it: no stale busy mark (which would
// silence the step for good), empty note slots as -1, notes 0-127, velocity
// 0-127, finite time shift and length within what the stored columns hold,
// slice 0-16.
one_note checkedStep(one_note step);
// Slice k with unusable points replaced by its defaults (start k / 16,
// length 1, pitch 0); start and length held to 0..1.
one_slice checkedSlice(one_slice slice, std::size_t index);
SliceSet defaultSlices();

// The steps of a data block of `steps` records, or none for anything else.
std::optional<std::vector<one_note>> readStepBlock(const plist::Value* value, std::size_t steps);
plist::Data stepBlock(std::span<const one_note> steps);

// The 16 slices of a 256-byte "Slices" block, or none.
std::optional<SliceSet> readSliceBlock(const plist::Value* value);
plist::Data sliceBlock(std::span<const one_slice> slices);
// One changed slice as a pattern stores it: start, length and pitch as
// little-endian float32 (12 bytes); none for a shorter block.
std::optional<one_slice> readSlicePoints(const plist::Data& bytes, std::size_t index);
plist::Data slicePoints(const one_slice& slice);

}  // namespace tonvaro
