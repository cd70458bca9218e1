#pragma once

#include <cstdint>

namespace tonvaro {

// The step (bar × 16 + step) a part's play cursor is on or about to reach:
// the cursor rounded to the nearer step, wrapping past the part's last
// step into the next bar of the pattern (bar 0 after the last bar).
int stepUnderCursor(double cursor, uint64_t cursorPage, int lastStep, int patternLength);

}  // namespace tonvaro
