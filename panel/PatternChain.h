#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tonvaro {

// The stored chain items of a user pattern: "XCHT" (chain to) and "XCHR"
// (chain repeat), each absent when the pattern has none.
struct ChainItems {
    std::optional<int32_t> chainTo, chainRepeat;
};

// How many pattern cycles the chain from user pattern `pattern` plays
// before it repeats: its own repeat count, then the repeats of each pattern
// it chains to, until the chain ends (no target, a negative target other
// than -3 "next slot") or comes back to a pattern already counted. 1 for a
// code that is not a user pattern or in song mode.
int32_t chainLengthFromPattern(int32_t pattern, bool songMode, int32_t chainTo, int32_t chainRepeat,
                               const std::function<ChainItems(int32_t slot)>& stored);

}  // namespace tonvaro
