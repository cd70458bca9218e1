#pragma once

namespace tonvaro {

// Stroke codes of a step: -2..0 and the roll codes 1..59 whose two lowest
// bits are not both clear, whose bits 2 and 3 are not both set and, from 16
// up, not both clear.
inline constexpr int kMinStrokeCode = -2, kMaxStrokeCode = 59;
bool isStrokeCode(int code);
// The stroke `detents` away from `start`, skipping the values that are not
// codes in the turning direction; held to -2..59.
int steppedStroke(int start, int detents);

// Condition codes of a step: 0 none, 1..99 a probability, type × 256 for the
// types 1..8, 9 × 256 + W × 16 + m the ratio m of W (2 ≤ W ≤ 8), 10 × 256 +
// W × 16 + m its negation. A value outside these counts as 0.
int steppedCondition(int start, int detents, bool fine);

}  // namespace tonvaro
