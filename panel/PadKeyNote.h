#pragma once

namespace tonvaro {

class QBDSP;

// The note key `index` (a pad 0..15) plays in keyboard mode for the current
// part: the keyboard's base plus the pattern scale's entry for the key, the
// pad rows exchanged (the lower row plays entries 0 to 7). Not clamped.
int keyNoteForPad(const QBDSP& engine, int index);

}  // namespace tonvaro
