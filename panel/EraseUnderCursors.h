#pragma once

#include <array>
#include <cstdint>

namespace tonvaro {

class QBDSP;

// ERASE pad mode, once per frame: each held pad clears its part's step under
// the play cursor (in the sounding bank), keeping only the step's stroke.
// Every cleared step is recorded for undo in the erase session, which the
// first held pad opens (or keeps, when the undo manager opens none) and the
// panel closes once the last finger has left. Main thread only.
void eraseUnderCursors(QBDSP& engine, const std::array<bool, 16>& heldPads, uint32_t& eraseSessionID);

}  // namespace tonvaro
