#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tonvaro {

class QBDSP;
class UndoMan;

// Empties the steps of one bar (0 to 7) of a part of the sounding pattern,
// or all 128 steps for bar 8 or more: no notes, velocity, length, shift,
// condition or slice; the step's roll setting stays. Each step is rewritten
// under its busy mark, so the render thread never plays half a step.
void clearPartNotes(QBDSP& engine, int32_t part, int32_t bar);

// The part's sound back to its defaults: every part parameter set to its
// table default through `setDefault` (each panel routes it its own way),
// the part's sample released and no part preset.
void initPartSound(QBDSP& engine, int32_t part, const std::function<void(int32_t address)>& setDefault);

// One undo (-1) or redo (1) through the history. The message to show when
// there was nothing to take back or bring again, else none.
std::optional<std::string> undoOrRedo(UndoMan& undo, int direction);

}  // namespace tonvaro
