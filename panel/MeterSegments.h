#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tonvaro {

// The rules both front panels' LED meters share: a level is found against a
// table of thresholds (loudest first), and the segments up to it are lit,
// the one above it half lit and the rest dark.
struct MeterSegmentShades {
    float lit;
    float nextAbove;
    float dark;
};

// size - 1 - i for the first threshold i the value exceeds, else -1.
int32_t meterLevelOf(double value, std::span<const double> thresholds);

// Shades `opacities` (lowest segment first) for a level (-1 lights none).
void lightMeterSegments(std::span<float> opacities, int32_t level, const MeterSegmentShades& shades);

}  // namespace tonvaro
