#pragma once

#include <cstdint>
#include <vector>

namespace tonvaro {

// The part parameters (numbers 1..63 of the current part) that go back to
// their neutral values when a part's sound type or edit-knobs mode changes,
// in the order they are set: the oscillator edits 2 and 3, loop mode 37,
// repitch 36, reverse 39 and the edit-knobs mode 38 itself.
struct ParameterSetting {
    int number = 0;
    float value = 0;
    bool operator==(const ParameterSetting&) const = default;
};

// `editKnobs` is the part's edit-knobs mode (parameter 38, 0 or 1); for a
// single sound-bank sample `resetEditKnobs` first turns that mode off.
std::vector<ParameterSetting> neutralEditParameters(int32_t partType, int editKnobs, bool resetEditKnobs);

}  // namespace tonvaro
