#pragma once

namespace tonvaro {

// The arpeggiator's step length the touch pad's X (0..1) selects: 1 from
// 0.75, 2 from 0.5, 3 from 0.25, else 4 sequencer steps.
inline float arpeggioDividerForX(double x) { return x >= 0.75 ? 1 : x >= 0.5 ? 2 : x >= 0.25 ? 3 : 4; }

}  // namespace tonvaro
