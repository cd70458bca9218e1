#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tonvaro {

// A length in samples as an int, limited so that an extreme tempo or rate
// cannot overflow it (NaN gives 0); rings are masked, so any count reads
// inside them.
inline int32_t saturatingSampleCount(double samples) {
    constexpr double kLimit = double(1 << 30);
    if (std::isnan(samples)) return 0;
    return int32_t(std::clamp(samples, -kLimit, kLimit));
}

}  // namespace tonvaro
