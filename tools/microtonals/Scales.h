#pragma once

#include <string>
#include <vector>

namespace tonvaro::microtonals {

// One scale as the engine stores it: steps above the root in semitones,
// increasing, the period (the interval after which the scale repeats) last.
struct Scale {
    std::string name;
    std::vector<double> steps;
};

// Room of the engine's scale table: 120 scales, names of at
// most 19 bytes, at most 32 values.
inline constexpr size_t kMaxScales = 120;
inline constexpr size_t kMaxNameBytes = 19;
inline constexpr size_t kMaxSteps = 32;

// Every scale, computed from its definition (equal divisions, frequency
// ratios, chains of pure or tempered fifths, comma fractions, generators).
std::vector<Scale> allScales();

// Empty when the scale fits the table's layout, else the reason.
std::string layoutProblem(const Scale& scale);

}  // namespace tonvaro::microtonals
