#pragma once

#include <cstdint>

#include "engine/core/one_filter_state.h"
#include "platform/rt.h"

namespace tonvaro {

// One part's row to bring down to the output rate: 2 × frames oversampled
// samples in, frames samples out, through the part's own anti-alias filter.
struct DecimationRow {
    one_filter_state* filter;
    const float* in;
    float* out;
};

// Halves the rate of every row through its filter (a state-variable
// low-pass, keeping every second output). The filters are independent
// chains, so they run side by side, eight at a time: each row's arithmetic is
// the same as one row alone, in the same order, only no longer waiting on the
// others. `discard` takes the output of unused lanes (frames samples).
TONVARO_RT void decimateRows(const DecimationRow* rows, int count, uint32_t frames, float* discard);

}  // namespace tonvaro
