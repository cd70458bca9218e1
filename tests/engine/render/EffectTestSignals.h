#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Stereo32.h"

namespace tonvaro::test {

enum class TestSignal { Impulse, Sine, Noise };

inline std::string signalName(TestSignal s) {
    switch (s) {
        case TestSignal::Impulse: return "Impulse";
        case TestSignal::Sine: return "Sine";
        case TestSignal::Noise: return "Noise";
    }
    return "?";
}

// `frames` stereo frames of a test signal at half scale (the impulse at full
// scale in its first frame): a 440 Hz sine a quarter period apart between
// the sides, or independent white noise on each side.
inline std::vector<Stereo32> makeSignal(TestSignal signal, float rate, std::size_t frames) {
    std::vector<Stereo32> out(frames);
    std::minstd_rand random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (std::size_t i = 0; i < frames; ++i) {
        switch (signal) {
            case TestSignal::Impulse:
                if (i == 0) out[i] = {1.0f, 1.0f};
                break;
            case TestSignal::Sine: {
                const float phase = 2.0f * float(M_PI) * 440.0f * float(i) / rate;
                out[i] = {0.5f * std::sin(phase), 0.5f * std::cos(phase)};
                break;
            }
            case TestSignal::Noise:
                out[i] = {noise(random), noise(random)};
                break;
        }
    }
    return out;
}

// The sum of squares of both sides over frames [begin, end).
inline double energy(const std::vector<Stereo32>& v, std::size_t begin, std::size_t end) {
    double sum = 0;
    for (std::size_t i = begin; i < end && i < v.size(); ++i) {
        sum += double(v[i].left) * v[i].left + double(v[i].right) * v[i].right;
    }
    return sum;
}

// The largest magnitude on either side, or infinity when a sample is not
// finite.
inline float peak(const std::vector<Stereo32>& v) {
    float p = 0;
    for (const Stereo32& f : v) {
        if (!std::isfinite(f.left) || !std::isfinite(f.right)) return INFINITY;
        p = std::max({p, std::fabs(f.left), std::fabs(f.right)});
    }
    return p;
}

}  // namespace tonvaro::test
