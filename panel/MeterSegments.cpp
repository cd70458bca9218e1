/*
 * Turns a meter value into the index of its top lit segment, and that index into one opacity per
 * segment.
 */
#include "panel/MeterSegments.h"

namespace tonvaro {

int32_t meterLevelOf(double value, std::span<const double> thresholds) {
    const auto count = int32_t(thresholds.size());
    // Loudest first means the first threshold exceeded is the highest. With four, exceeding only
    // from i = 1 on gives 4 - 1 - 1 = 2; a value equal to a threshold does not exceed it.
    for (int32_t i = 0; i < count; ++i)
        if (value > thresholds[std::size_t(i)]) return count - 1 - i;
    return -1;
}

void lightMeterSegments(std::span<float> opacities, int32_t level, const MeterSegmentShades& shades) {
    for (std::size_t k = 0; k < opacities.size(); ++k) {
        const auto segment = int32_t(k);
        if (segment <= level)
            opacities[k] = shades.lit;
        else if (level >= 0 && segment == level + 1)
            opacities[k] = shades.nextAbove;
        else
            opacities[k] = shades.dark;
    }
}

}  // namespace tonvaro
