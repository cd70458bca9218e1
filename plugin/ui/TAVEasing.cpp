/*
 * Turns linear progress into one that starts fast and settles: 0.5 gives about 0.95.
 */
#include "plugin/ui/TAVEasing.h"

#include <cmath>

namespace tonvaro {

double tavExponentialEaseOut(double t) {
    constexpr float kFullRange = 0.9975212f;  // 1 − e^(−6)
    return (1.0f - std::exp(-6.0f * static_cast<float>(t))) / kFullRange;
}

}  // namespace tonvaro
