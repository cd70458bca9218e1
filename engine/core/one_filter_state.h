#pragma once

#include <algorithm>

namespace tonvaro {

// State of one state-variable filter (with a second stage for the steeper
// types). F and D are its tuning (frequency and damping); the rest is signal.
struct one_filter_state {
    float F = 0, D = 0, D1 = 0, BP = 0, HP = 0, LP = 0, N = 0, BP2 = 0, HP2 = 0, LP2 = 0, N2 = 0, D12 = 0;
};

// Clears the signal state and keeps the tuning.
inline void clearFilter(one_filter_state& filter) { filter = one_filter_state{.F = filter.F, .D = filter.D}; }

// The tuning rule: for a normalised frequency g the damping is at most 2 - g
// and at most `dampingCeiling`, and F = g × (1.85 - 0.85 × D × g).
inline void tuneFilter(one_filter_state& filter, float g, float dampingCeiling) {
    filter.D = std::min(2.0f - g, dampingCeiling);
    filter.F = g * (1.85f - 0.85f * filter.D * g);
}

// One state-variable step on input x with the filter's own tuning.
inline void filterStep(one_filter_state& f, float x) {
    f.HP = x - f.D * f.BP - f.LP;
    f.BP += f.F * f.HP;
    f.LP += f.F * f.BP;
}

}  // namespace tonvaro
