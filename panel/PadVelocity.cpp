#include "panel/PadVelocity.h"

#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"

namespace tonvaro {

int32_t padVelocity(const QBDSP& e, int32_t part, double x, double y) {
    constexpr double kMax = 127;
    const one_part_param& record = e.partRecord(part);
    switch (record.velopads) {
        case 1: return int32_t(std::min(y * kMax, kMax));
        case 2: {
            // The reach beyond the edge is the single-precision 1.2, the
            // difference rounded to single precision as the pads always did.
            const double distance = 2 * std::sqrt((0.5 - x) * (0.5 - x) + (0.5 - y) * (0.5 - y));
            const auto level = std::max(float(double(1.2f) - distance), 0.0f);
            return int32_t(std::min(double(level) * kMax, kMax));
        }
        default: return record.velocity & 0xFF;
    }
}

}  // namespace tonvaro
