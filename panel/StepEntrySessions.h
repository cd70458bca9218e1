#pragma once

#include <cstdint>

namespace tonvaro {

class UndoMan;

// Closes the undo sessions that step entry and live erase keep open while
// fingers stay on the pads (each only when open), and forgets their ids.
// The panel calls it once the last finger has left.
void closeStepEntrySessions(UndoMan* undo, uint32_t& seqSessionID, uint32_t& eraseSessionID);

}  // namespace tonvaro
