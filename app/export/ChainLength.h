#pragma once

#include <cstdint>

namespace tonvaro {

class QBDSP;

// How many pattern cycles a chain render of the current pattern plays: the
// "Chain repeat" counts of the current user pattern and of the stored
// patterns its "Chain to" leads through, until the chain stops or comes back
// to a pattern already counted. 1 in song mode and for factory patterns.
int32_t chainLengthFromCurrentPattern(const QBDSP& engine);

}  // namespace tonvaro
