#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace tonvaro::test {

// The frames where sound louder than `audible` starts after at least `gap`
// frames without it.
inline std::vector<int64_t> onsets(const std::vector<float>& audio, int64_t gap, float audible = 1e-3f) {
    std::vector<int64_t> found;
    int64_t lastSound = -gap - 1;
    for (int64_t f = 0; f < int64_t(audio.size()); ++f) {
        if (std::abs(audio[size_t(f)]) <= audible) continue;
        if (f - lastSound > gap) found.push_back(f);
        lastSound = f;
    }
    return found;
}

}  // namespace tonvaro::test
