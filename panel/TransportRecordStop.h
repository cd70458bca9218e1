#pragma once

#include <cstdint>

namespace tonvaro {

class QBDSP;
class TransportPanel;

// The RECORD button: arms recording while stopped (and disarms it), or
// switches recording on and off while the sequencer runs. A recording pass
// is one undo session, whose id the panel keeps in `recordUndoSessionID`.
void pressRecord(QBDSP& engine, uint32_t& recordUndoSessionID, TransportPanel& panel);

// The STOP button: stops the sequencer and recording, silences the parts and
// frees cached samples unused for five minutes. A queued pattern stays
// queued, except a song position queued while the screen shows the song
// playing (or no list at all): STOP then also drops that queue.
void pressStop(QBDSP& engine, uint32_t& recordUndoSessionID, TransportPanel& panel);

}  // namespace tonvaro
