#pragma once

namespace tonvaro {

// State of one state-variable filter (with a second stage for the steeper
// types).
struct one_filter_state {
    float F = 0, D = 0, D1 = 0, BP = 0, HP = 0, LP = 0, N = 0, BP2 = 0, HP2 = 0, LP2 = 0, N2 = 0, D12 = 0;
};

}  // namespace tonvaro
